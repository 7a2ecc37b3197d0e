// Placeholder: replaced by the subsystem's implementation.
#include "link/Protocolo.h"
namespace vireo {
Protocolo::Protocolo(Canal& c, Memoria& m, Avisos& a) : canal_(c), memoria_(m), avisos_(a) {}
int Protocolo::Sincronizar() { return 0; }
int Protocolo::CompletarSincronizacion() { return 0; }
int Protocolo::VolcarRam() { return 0; }
int Protocolo::VolcarEeprom() { return 0; }
int Protocolo::VolcarPrograma(const Progreso&) { return 0; }
int Protocolo::LeerCeldaRam(int, std::uint8_t&) { return 0; }
int Protocolo::EscribirCeldaRam(int, std::uint8_t) { return 0; }
int Protocolo::LeerCeldaEeprom(std::uint8_t, std::uint8_t&) { return 0; }
int Protocolo::EscribirCeldaEeprom(std::uint8_t, std::uint8_t, bool&) { return 0; }
int Protocolo::TestearTarjeta(bool&) { return 0; }
int Protocolo::CopiarPicATarjeta(bool&) { return 0; }
int Protocolo::CopiarTarjetaAPic(bool&) { return 0; }
int Protocolo::EjecutarPrograma() { return 0; }
int Protocolo::EjecutarDesde(int) { return 0; }
int Protocolo::EscribirPrograma(const Progreso&) { return 0; }
} // namespace vireo
