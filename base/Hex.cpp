#include "base/Hex.h"

#include <QStringList>

#include <algorithm>

namespace vireo {

char* EscribirHex(char* destino, unsigned valor, int digitos, Letras letras) {
    const char* cifras = letras == Letras::Mayusculas ? "0123456789ABCDEF" : "0123456789abcdef";
    constexpr int kMaxCifras = 2 * sizeof(unsigned);
    char invertido[kMaxCifras];
    int n = 0;
    do {
        invertido[n++] = cifras[valor & 0xF];
        valor >>= 4;
    } while (valor != 0);
    while (n < digitos && n < kMaxCifras)
        invertido[n++] = '0';
    while (n > 0)
        *destino++ = invertido[--n];
    return destino;
}

QString TextoHex(unsigned valor, int digitos) {
    // The grids fill hundreds of cells at a time: no format string.
    char texto[2 * sizeof(unsigned)];
    const char* fin = EscribirHex(texto, valor, digitos, Letras::Mayusculas);
    return QString::fromLatin1(texto, fin - texto);
}

std::optional<QByteArray> LeerBytesHex(const QString& texto) {
    const QString limpio = QString(texto).replace(u',', u' ').simplified();
    QByteArray bytes;
    for (QString pieza : limpio.split(u' ', Qt::SkipEmptyParts)) {
        if (pieza.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) pieza = pieza.mid(2);
        if (pieza.isEmpty() || pieza.size() > 2 ||
            !std::all_of(pieza.begin(), pieza.end(), [](QChar c) { return EsDigitoHex(c); }))
            return std::nullopt;
        bytes += char(pieza.toInt(nullptr, 16));
    }
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
}

} // namespace vireo
