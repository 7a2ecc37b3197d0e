#pragma once
// The board's monitor protocol: the handshake and one exchange per command.
// Every operation returns 1 for success and 0 for failure; values come back through
// out-parameters. Only the handshake speaks to the user (the "PLACA ESTA ONLINE" box).

#include "base/Avisos.h"
#include "link/Canal.h"
#include "memory/Memoria.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>

namespace vireo {

// The ends of the progress bars of the two program transfers: the dump's last step, and the
// write's (one step a record of a whole program image).
constexpr int kFinBarraVolcadoPrograma = 8185;
constexpr int kFinBarraEscrituraPrograma = 512;

// Progress of the long program transfers; a caller that shows no progress passes the default.
struct Progreso {
    std::function<void()> PasoProgreso = [] {};
    std::function<void(int)> FinProgreso = [](int) {};
};

class Protocolo {
public:
    Protocolo(Canal& canal, Memoria& memoria, Avisos& avisos);

    int Sincronizar();
    int CompletarSincronizacion();

    int VolcarRam();
    int VolcarEeprom();
    int VolcarPrograma(const Progreso& progreso = {});

    int LeerCeldaRam(int direccion, std::uint8_t& valor);
    int EscribirCeldaRam(int direccion, std::uint8_t valor);
    int LeerCeldaEeprom(std::uint8_t direccion, std::uint8_t& valor);
    int EscribirCeldaEeprom(std::uint8_t direccion, std::uint8_t valor, bool& errorPic);

    int TestearTarjeta(bool& presente);
    int CopiarPicATarjeta(bool& error);
    int CopiarTarjetaAPic(bool& error);

    int EjecutarPrograma();
    int EjecutarDesde(int direccion);

    int EscribirPrograma(const Progreso& progreso = {});

    // A card copy that has seen no 6, 0 or 'R' after this long counts as a lost board.
    void setLimiteCopiaTarjeta(std::chrono::milliseconds limite) { limiteCopia_ = limite; }

    Canal& canal() { return canal_; }

private:
    // The three dumps: the letter, its echo, then bytes up to an unescaped 6.
    int Volcar(std::uint8_t letra, std::uint8_t* imagen, int capacidad,
               const std::function<void()>& paso);
    int CopiarTarjeta(std::uint8_t letra, bool& error);
    int Enviar(std::initializer_list<std::uint8_t> bytes);
    // True when RecibirByte delivers the acknowledge 6.
    bool Acuse();
    void ComprobacionPrograma(std::uint8_t& x1, std::uint8_t& x2);

    Canal& canal_;
    Memoria& memoria_;
    Avisos& avisos_;
    std::chrono::milliseconds limiteCopia_{120000};
};

} // namespace vireo
