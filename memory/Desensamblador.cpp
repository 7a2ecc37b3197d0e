// Placeholder: replaced by the subsystem's implementation.
#include "memory/Desensamblador.h"
namespace vireo {
void Desensamblar(std::uint8_t, std::uint8_t, char* n, char* o) { n[0] = 0; o[0] = 0; }
int CompararOpcode(int, int, int) { return 0; }
int BitsBajos(int v, int) { return v; }
int LeerBit(std::uint8_t, int) { return 0; }
} // namespace vireo
