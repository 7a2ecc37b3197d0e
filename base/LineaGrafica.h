#pragma once
// The numbers of one line as serial plotters read them: values separated by spaces, commas or
// tabs, each optionally named ("temp:21.5" or "temp: 21.5"). A line with anything else in it
// is text, not a point.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace vireo {

struct ValorGrafica {
    // The name the program gave, or "Columna N" for the N-th value of the line (from 1).
    QString nombre;
    double valor = 0;

    bool operator==(const ValorGrafica&) const = default;
};

class LineaGrafica {
public:
    // The values of the line; nothing when it holds no value or anything but values.
    static std::optional<LineaGrafica> Leer(QByteArrayView linea);

    QList<ValorGrafica> valores;
};

} // namespace vireo
