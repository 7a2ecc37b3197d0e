#include "base/LineaGrafica.h"

#include <QByteArray>
#include <cmath>

namespace vireo {

namespace {

bool EsSeparador(char c) {
    return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n';
}

std::optional<double> Numero(QByteArrayView texto) {
    if (texto.isEmpty()) return std::nullopt;
    // toDouble takes "inf", "nan" and hexadecimal floats too: a reading is digits.
    for (char c : texto)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    bool ok = false;
    const double valor = QByteArray(texto.data(), texto.size()).toDouble(&ok);
    if (!ok || !std::isfinite(valor)) return std::nullopt;
    return valor;
}

} // namespace

std::optional<LineaGrafica> LineaGrafica::Leer(QByteArrayView linea) {
    LineaGrafica resultado;
    QString nombre; // a "nombre:" whose value is the next piece
    qsizetype i = 0;
    while (i < linea.size()) {
        if (EsSeparador(linea[i])) {
            ++i;
            continue;
        }
        qsizetype fin = i;
        while (fin < linea.size() && !EsSeparador(linea[fin]))
            ++fin;
        const QByteArrayView pieza = linea.sliced(i, fin - i);
        i = fin;
        QByteArrayView cifras = pieza;
        const qsizetype dosPuntos = pieza.lastIndexOf(':');
        if (dosPuntos >= 0) {
            if (!nombre.isEmpty() || dosPuntos == 0) return std::nullopt;
            nombre = QString::fromUtf8(pieza.first(dosPuntos));
            cifras = pieza.sliced(dosPuntos + 1);
            if (cifras.isEmpty()) continue;
        }
        const std::optional<double> valor = Numero(cifras);
        if (!valor) return std::nullopt;
        if (nombre.isEmpty())
            nombre = QStringLiteral("Columna %1").arg(resultado.valores.size() + 1);
        resultado.valores.append({nombre, *valor});
        nombre.clear();
    }
    // A name left without its value, or no value at all: text.
    if (!nombre.isEmpty() || resultado.valores.isEmpty()) return std::nullopt;
    return resultado;
}

} // namespace vireo
