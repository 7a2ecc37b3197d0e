#pragma once
// The card commands and the start of the user program, each carried out and its outcome told
// the user: the same boxes and messages for the window's commands and for vireoctl's.

namespace vireo {

class Avisos;
class Protocolo;

class OrdenesConAviso {
public:
    OrdenesConAviso(Protocolo& protocolo, Avisos& avisos);

    // Each returns true when the command did what it is for (a card present, a copy without
    // error, the program started).
    bool TestearTarjeta();
    bool CopiarPicATarjeta();
    bool CopiarTarjetaAPic();
    bool EjecutarPrograma();

private:
    Protocolo& protocolo_;
    Avisos& avisos_;
};

} // namespace vireo
