#include "debugger/NombresPrograma.h"

#include "device/RegisterNames.h"
#include "memory/Desensamblador.h"

#include <QStringList>

namespace vireo {

namespace {

enum class Operandos { Otros, Registro, RegistroDestino, RegistroBit, Salto };

Operandos Forma(const QLatin1String& nemonico) {
    static const char* const destino[] = {"ADDWF", "ANDWF",  "COMF",  "DECF", "DECFSZ",
                                          "INCF",  "INCFSZ", "IORWF", "MOVF", "RLF",
                                          "RRF",   "SUBWF",  "SWAPF", "XORWF"};
    for (const char* n : destino)
        if (nemonico == QLatin1String(n)) return Operandos::RegistroDestino;
    for (const char* n : {"CLRF", "MOVWF"})
        if (nemonico == QLatin1String(n)) return Operandos::Registro;
    for (const char* n : {"BCF", "BSF", "BTFSC", "BTFSS"})
        if (nemonico == QLatin1String(n)) return Operandos::RegistroBit;
    for (const char* n : {"CALL", "GOTO"})
        if (nemonico == QLatin1String(n)) return Operandos::Salto;
    return Operandos::Otros;
}

// The name of a register-file address: a special register's, else the program's cblock name,
// else an equ with that value ("" when none). The processor file's own constants (__MAXRAM's
// bounds, the configuration bits) all start with an underscore and name no register.
QString NombreRegistro(int direccion, const ArchivoCod& cod) {
    const QString sfr = sim::sfrName(direccion);
    if (!sfr.isEmpty()) return sfr;
    const int propia = sim::canonicalRegister(direccion);
    for (const TipoSimboloCod tipo : {TipoSimboloCod::Registro, TipoSimboloCod::Constante})
        for (const SimboloCod& s : cod.Simbolos())
            if (s.tipo == tipo && !s.nombre.startsWith(QLatin1Char('_')) &&
                (int(s.valor) == direccion || int(s.valor) == propia))
                return s.nombre;
    return {};
}

// The addresses an operand f can mean: the one of its bank, or one in each bank.
QList<int> Direcciones(int f, int banco) {
    if (banco != kBancoDesconocido) return {(banco & 3) * 0x80 + f};
    return {f, 0x80 + f, 0x100 + f, 0x180 + f};
}

// The names of those addresses, each once, joined by "/"; "" when none has a name.
QString NombreOperando(int f, int banco, const ArchivoCod& cod) {
    QStringList nombres;
    for (const int d : Direcciones(f, banco)) {
        const QString n = NombreRegistro(d, cod);
        if (!n.isEmpty() && !nombres.contains(n)) nombres << n;
    }
    return nombres.join(QLatin1Char('/'));
}

// The bit's name when every special register it may be in gives it the same one.
QString NombreBit(int f, int bit, int banco) {
    QString nombre;
    for (const int d : Direcciones(f, banco)) {
        const sim::SfrName* r = sim::sfrAt(d);
        const QString n = r ? QString::fromLatin1(r->bits[std::size_t(7 - bit)]) : QString();
        if (n.isEmpty() || (!nombre.isEmpty() && n != nombre)) return QString::number(bit);
        nombre = n;
    }
    return nombre;
}

QString Hex(int valor) {
    return QStringLiteral("0x") + QString::number(valor, 16);
}

} // namespace

QString OperandosConNombres(std::uint16_t palabra, int direccion, int banco,
                            const ArchivoCod* cod) {
    char nemonico[16] = {};
    char operandos[16] = {};
    Desensamblar(std::uint8_t(palabra >> 8), std::uint8_t(palabra & 0xFF), nemonico, operandos);
    if (!cod) return QLatin1String(operandos);
    const int f = palabra & 0x7F;
    const auto registro = [&] {
        const QString n = NombreOperando(f, banco, *cod);
        return n.isEmpty() ? Hex(f) : n;
    };
    switch (Forma(QLatin1String(nemonico))) {
    case Operandos::Registro:
        return registro();
    case Operandos::RegistroDestino:
        return registro() + (palabra & 0x80 ? QStringLiteral(",F") : QStringLiteral(",W"));
    case Operandos::RegistroBit:
        return registro() + QLatin1Char(',') + NombreBit(f, (palabra >> 7) & 7, banco);
    case Operandos::Salto: {
        // PCLATH is not known here: the target is taken in the instruction's own page.
        const int destino = (direccion & 0x1800) | (palabra & 0x7FF);
        const QString etiqueta = cod->EtiquetaYDesplazamiento(destino);
        return etiqueta.isEmpty() ? QLatin1String(operandos) : etiqueta;
    }
    case Operandos::Otros:
        break;
    }
    return QLatin1String(operandos);
}

QString InstruccionConNombres(std::uint16_t palabra, int direccion, int banco,
                              const ArchivoCod* cod) {
    char nemonico[16] = {};
    char operandos[16] = {};
    Desensamblar(std::uint8_t(palabra >> 8), std::uint8_t(palabra & 0xFF), nemonico, operandos);
    const QString texto = OperandosConNombres(palabra, direccion, banco, cod);
    return texto.isEmpty() ? QString::fromLatin1(nemonico)
                           : QLatin1String(nemonico) + QLatin1Char(' ') + texto;
}

} // namespace vireo
