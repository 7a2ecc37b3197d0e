// Placeholder: replaced by the subsystem's implementation.
#include "link/Canal.h"
namespace vireo {
Canal::Canal(TransportFactory f) : factory_(std::move(f)) {}
Canal::~Canal() = default;
int Canal::AbrirPuerto(int) { return 0; }
void Canal::CerrarPuerto() {}
int Canal::EnviarByte(std::uint8_t) { return 0; }
int Canal::RecibirByte(std::uint8_t&) { return 0; }
int Canal::PulsoRts() { return 0; }
void Canal::VaciarRecepcion() {}
} // namespace vireo
