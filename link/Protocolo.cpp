#include "link/Protocolo.h"

namespace vireo {

namespace {

constexpr std::uint8_t kAcuse = 6;
constexpr std::uint8_t kArranque = 'R';
// Bytes of ImagenPrograma that enter the check bytes: words 0x0004 to 0x1003.
constexpr int kBytesComprobacion = 8192;

std::uint8_t alto(int direccion) {
    return std::uint8_t((direccion >> 8) & 0xFF);
}
std::uint8_t bajo(int direccion) {
    return std::uint8_t(direccion & 0xFF);
}

} // namespace

Protocolo::Protocolo(Canal& canal, Memoria& memoria, Avisos& avisos)
    : canal_(canal), memoria_(memoria), avisos_(avisos) {}

int Protocolo::Enviar(std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes)
        if (!canal_.EnviarByte(b)) return 0;
    return 1;
}

bool Protocolo::Acuse() {
    std::uint8_t b = 0;
    return canal_.RecibirByte(b) && b == kAcuse;
}

int Protocolo::Sincronizar() {
    canal_.VaciarRecepcion();
    if (!canal_.PulsoRts()) return 0;
    std::uint8_t b = 0;
    if (!canal_.RecibirByte(b) || b != kArranque) return 0;
    return CompletarSincronizacion();
}

int Protocolo::CompletarSincronizacion() {
    std::uint8_t k1 = 0;
    std::uint8_t k2 = 0;
    if (!canal_.RecibirByte(k1) || !canal_.RecibirByte(k2)) return 0;
    if (!Enviar({k1, k2})) return 0;
    if (!Acuse()) return 0;
    avisos_.Caja(QStringLiteral("La placa ha sido conectada :)"),
                 QStringLiteral("PLACA ESTA ONLINE"));
    return 1;
}

int Protocolo::Volcar(std::uint8_t letra, std::uint8_t* imagen, int capacidad,
                      const std::function<void()>& paso) {
    if (!canal_.EnviarByte(letra)) return 0;
    std::uint8_t b = 0;
    if (!canal_.RecibirByte(b) || b != letra) return 0;
    int posicion = 0;
    for (;;) {
        if (!canal_.RecibirByte(b)) return 0;
        // Past the image's end the bytes are read and dropped, so that the next exchange
        // does not start in the middle of this one.
        if (posicion < capacidad) imagen[posicion] = b;
        ++posicion;
        paso();
        if (b == kAcuse && !canal_.EscapeRecibido) break;
    }
    return posicion <= capacidad ? 1 : 0;
}

int Protocolo::VolcarRam() {
    return Volcar('D', memoria_.ImagenRam.data(), kTamImagenRam, [] {});
}

int Protocolo::VolcarEeprom() {
    return Volcar('E', memoria_.ImagenEeprom.data(), kTamImagenEeprom, [] {});
}

int Protocolo::VolcarPrograma(const Progreso& progreso) {
    if (!Volcar('F', memoria_.ImagenPrograma.data(), kTamImagenPrograma, progreso.PasoProgreso))
        return 0;
    progreso.FinProgreso(kFinBarraVolcadoPrograma);
    memoria_.IntercambiarBytes();
    return 1;
}

int Protocolo::LeerCeldaRam(int direccion, std::uint8_t& valor) {
    valor = 0;
    if (!Enviar({'I', alto(direccion), bajo(direccion)})) return 0;
    if (!canal_.RecibirByte(valor)) return 0;
    return Acuse() ? 1 : 0;
}

int Protocolo::EscribirCeldaRam(int direccion, std::uint8_t valor) {
    if (!Enviar({'B', alto(direccion), bajo(direccion), valor})) return 0;
    return Acuse() ? 1 : 0;
}

int Protocolo::LeerCeldaEeprom(std::uint8_t direccion, std::uint8_t& valor) {
    valor = 0;
    if (!Enviar({'J', direccion})) return 0;
    if (!canal_.RecibirByte(valor)) return 0;
    return Acuse() ? 1 : 0;
}

int Protocolo::EscribirCeldaEeprom(std::uint8_t direccion, std::uint8_t valor, bool& errorPic) {
    errorPic = false;
    if (!Enviar({'A', direccion, valor})) return 0;
    std::uint8_t estado = 0xFF;
    if (!canal_.RecibirByte(estado)) return 0;
    if (estado == kAcuse) return 1;
    if (estado == 0) {
        errorPic = true;
        return 1;
    }
    return 0;
}

int Protocolo::TestearTarjeta(bool& presente) {
    presente = false;
    if (!canal_.EnviarByte('K')) return 0;
    std::uint8_t estado = 0xFF;
    if (!canal_.RecibirByte(estado)) return 0;
    if (estado == kAcuse) {
        presente = true;
        return 1;
    }
    return estado == 0 ? 1 : 0;
}

int Protocolo::CopiarTarjeta(std::uint8_t letra, bool& error) {
    error = false;
    if (!canal_.EnviarByte(letra)) return 0;
    // The copy takes as long as the board needs; only a lost port, a board silent past the
    // overall limit or a line on which nothing can come any more ends the wait.
    const auto inicio = std::chrono::steady_clock::now();
    for (;;) {
        std::uint8_t b = 0xFF;
        if (canal_.RecibirByte(b)) {
            if (b == kAcuse) return 1;
            if (b == 0) {
                error = true;
                return 1;
            }
            if (b == kArranque) {
                CompletarSincronizacion();
                return 0;
            }
        } else if (canal_.puertoPerdido() || canal_.nadaPorLlegar()) {
            return 0;
        }
        if (std::chrono::steady_clock::now() - inicio >= limiteCopia_) return 0;
    }
}

int Protocolo::CopiarPicATarjeta(bool& error) {
    return CopiarTarjeta('L', error);
}

int Protocolo::CopiarTarjetaAPic(bool& error) {
    return CopiarTarjeta('M', error);
}

int Protocolo::EjecutarPrograma() {
    if (!canal_.EnviarByte('G')) return 0;
    // The monitor has jumped to the program: the line is the program's now.
    canal_.PrestarLinea();
    return 1;
}

int Protocolo::EjecutarDesde(int direccion) {
    if (!Enviar({'H', alto(direccion), bajo(direccion)})) return 0;
    canal_.PrestarLinea();
    return 1;
}

void Protocolo::ComprobacionPrograma(std::uint8_t& x1, std::uint8_t& x2) {
    memoria_.TablaHexAImagen();
    x1 = 0;
    x2 = 0;
    for (int i = 0; i < kBytesComprobacion; i += 2) {
        x1 ^= memoria_.ImagenPrograma[i];
        x2 ^= memoria_.ImagenPrograma[i + 1];
    }
}

int Protocolo::EscribirPrograma(const Progreso& progreso) {
    // A line whose count overruns its slot is a damaged table: nothing of it goes to the board.
    for (const LineaHex& linea : memoria_.TablaHex) {
        if (linea[0] == 0) break;
        if (linea[1] > kMaxDatosRegistro) return 0;
    }
    if (!canal_.EnviarByte('S')) return 0;
    for (const LineaHex& linea : memoria_.TablaHex) {
        if (linea[0] == 0) break;
        if (!RegistroDePlaca(linea)) continue;
        const int cuenta = linea[1];
        if (!Enviar({linea[1], linea[2], linea[3], linea[4]})) return 0;
        // The slot holds each word high byte first; the board takes it low byte first.
        for (int enviados = 0; enviados < cuenta; enviados += 2)
            if (!Enviar({linea[6 + enviados], linea[5 + enviados]})) return 0;
        if (!Acuse()) return 0;
        progreso.PasoProgreso();
    }
    if (!Enviar({0, 0, 0, 1}) || !Acuse()) return 0;
    progreso.PasoProgreso();
    std::uint8_t x1 = 0;
    std::uint8_t x2 = 0;
    ComprobacionPrograma(x1, x2);
    if (!Enviar({x1, x2}) || !Acuse()) return 0;
    progreso.PasoProgreso();
    return 1;
}

} // namespace vireo
