#include "memory/IntelHex.h"

#include "base/Hex.h"
#include "memory/AreaUsuario.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <cstring>

namespace vireo {

namespace {

constexpr int kMaxLinea = 1023;
constexpr char kFinFichero[] = ":00000001ff\n";

enum class Rechazo { Ninguno, Formato, Impar, Largo, Checksum, Inferior, Superior };

QString TextoRechazo(Rechazo r) {
    switch (r) {
    case Rechazo::Formato:
    case Rechazo::Checksum:
        return QStringLiteral("Error de Checksum del formato IntelHex");
    case Rechazo::Impar:
        return QStringLiteral("Error de formato IntelHex: registro con número impar de bytes");
    case Rechazo::Largo:
        return QStringLiteral("Error de formato IntelHex: registro con más de %1 bytes de datos")
            .arg(kMaxDatosRegistro);
    case Rechazo::Inferior:
        return QStringLiteral("Error de Overflow Inferior de la memoria de usuario del pic");
    case Rechazo::Superior:
        return QStringLiteral("Error de Overflow Superior de la memoria de usuario del pic");
    case Rechazo::Ninguno:
        break;
    }
    return {};
}

// One line, without its line end, into a slot. Fields sit at fixed positions; the first
// character is not looked at. Nothing is stored unless every field read is two hex digits.
Rechazo LeerRegistro(const char* linea, int largo, LineaHex& slot) {
    if (largo < 9) return Rechazo::Formato;
    int cabecera[4];
    for (int i = 0; i < 4; ++i) {
        cabecera[i] = HexAByte(linea + 1 + 2 * i);
        if (cabecera[i] < 0) return Rechazo::Formato;
    }
    const int n = cabecera[0];
    if (n % 2 != 0) return Rechazo::Impar;
    if (n > kMaxDatosRegistro) return Rechazo::Largo;
    if (largo < 11 + 2 * n) return Rechazo::Formato;
    for (int i = 9; i < 11 + 2 * n; ++i)
        if (ValorDigitoHex(linea[i]) < 0) return Rechazo::Formato;

    slot[0] = ':';
    for (int i = 0; i < 4; ++i)
        slot[1 + i] = static_cast<std::uint8_t>(cabecera[i]);
    // Words travel low byte first in the file and are held high byte first.
    for (int m = 0; 2 * m < n; ++m) {
        slot[6 + 2 * m] = static_cast<std::uint8_t>(HexAByte(linea + 9 + 4 * m));
        slot[5 + 2 * m] = static_cast<std::uint8_t>(HexAByte(linea + 11 + 4 * m));
    }
    slot[5 + n] = static_cast<std::uint8_t>(HexAByte(linea + 9 + 2 * n));

    unsigned suma = 0;
    for (int i = 1; i <= 5 + n; ++i)
        suma += slot[i];
    if (suma % 256 != 0) return Rechazo::Checksum;
    const int direccion = slot[2] * 256 + slot[3];
    const bool finFichero = slot[4] == 1;
    if (!finFichero && direccion < 8) return Rechazo::Inferior;
    if (!finFichero && direccion + n > 0x2000) return Rechazo::Superior;
    return Rechazo::Ninguno;
}

} // namespace

int CargarHex(Memoria& memoria, const QString& ruta, Avisos& avisos) {
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly)) return 0;

    auto& tabla = memoria.TablaHex;
    auto rechazar = [&](const QString& texto) {
        avisos.Mensaje(texto);
        tabla[0][0] = 0;
        return 0;
    };

    // Room for the longest line accepted, its CR LF and one more character to notice a longer one.
    char linea[kMaxLinea + 3];
    int s = 0;
    for (;;) {
        const qint64 leidos = fichero.readLine(linea, sizeof linea);
        if (leidos <= 0) break;
        int largo = static_cast<int>(leidos);
        if (linea[largo - 1] == '\n')
            --largo;
        else if (!fichero.atEnd())
            return rechazar(TextoRechazo(Rechazo::Formato));
        if (largo > 0 && linea[largo - 1] == '\r') --largo;
        if (largo > kMaxLinea) return rechazar(TextoRechazo(Rechazo::Formato));

        bool enBlanco = true;
        for (int i = 0; i < largo && enBlanco; ++i)
            enBlanco = linea[i] == ' ' || linea[i] == '\t' || linea[i] == '\r';
        if (enBlanco) continue;

        if (s == kSlotsTablaHex)
            return rechazar(
                QStringLiteral("Error de formato IntelHex: el fichero tiene más de %1 registros")
                    .arg(kSlotsTablaHex));
        const Rechazo r = LeerRegistro(linea, largo, tabla[s]);
        if (r != Rechazo::Ninguno) return rechazar(TextoRechazo(r));
        ++s;
    }
    // A file that broke off while being read was not read whole: no table from it.
    if (fichero.error() != QFileDevice::NoError) {
        tabla[0][0] = 0;
        return 0;
    }
    // The last line is taken to be the end-of-file record: the table ends before it.
    tabla[s > 0 ? s - 1 : 0][0] = 0;
    return 1;
}

int GuardarHex(const Memoria& memoria, const QString& ruta) {
    QByteArray texto;
    texto.reserve(48 * 513);
    for (const LineaHex& registro : memoria.TablaHex) {
        const std::uint8_t* slot = registro.data();
        if (slot[0] == 0) break;
        const int n = slot[1];
        // Only a record that fits its slot can be written; refuse rather than read past it.
        if (n > kMaxDatosRegistro) return 0;
        char linea[1 + 2 * (5 + kMaxDatosRegistro) + 1];
        char* p = linea;
        *p++ = ':';
        for (int i = 1; i <= 4; ++i, p += 2)
            ByteAHex(p, slot[i]);
        int m = 0;
        for (; 2 * m < n; ++m, p += 4) {
            ByteAHex(p, slot[6 + 2 * m]);
            ByteAHex(p + 2, slot[5 + 2 * m]);
        }
        ByteAHex(p, slot[5 + 2 * m]);
        p += 2;
        *p++ = '\n';
        texto.append(linea, p - linea);
    }
    texto.append(kFinFichero);

    // Text mode gives the platform's own line end; the save file keeps the old file whole
    // until the new one is complete.
    QSaveFile fichero(ruta);
    if (!fichero.open(QIODevice::WriteOnly | QIODevice::Text)) return 0;
    if (fichero.write(texto) != texto.size()) return 0;
    return fichero.commit() ? 1 : 0;
}

void ImagenATablaHex(Memoria& memoria) {
    auto llenar = [&](int s, int direccion, int n) {
        std::uint8_t* slot = memoria.TablaHex[s].data();
        slot[0] = ':';
        slot[1] = static_cast<std::uint8_t>(n);
        slot[2] = static_cast<std::uint8_t>(direccion / 256);
        slot[3] = static_cast<std::uint8_t>(direccion % 256);
        slot[4] = 0;
        std::memcpy(slot + 5, memoria.ImagenPrograma.data() + IndiceDeByte(direccion), n);
        unsigned suma = 0;
        for (int i = 1; i <= 4 + n; ++i)
            suma += slot[i];
        slot[5 + n] = static_cast<std::uint8_t>(0u - suma);
    };
    int direccion = 2 * kPrimeraPalabraUsuario;
    for (int s = 0; s <= 510; ++s, direccion += 16)
        llenar(s, direccion, 16);
    llenar(511, 0x1FF8, 8);
    memoria.TablaHex[512][0] = 0;
}

void ByteAHex(char* destino, std::uint8_t valor) {
    *EscribirHex(destino, valor, 2, Letras::Minusculas) = 0;
}

int HexAByte(const char* texto) {
    const int alto = ValorDigitoHex(texto[0]);
    if (alto < 0) return -1;
    const int bajo = ValorDigitoHex(texto[1]);
    if (bajo < 0) return -1;
    return alto * 16 + bajo;
}

} // namespace vireo
