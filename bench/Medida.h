#pragma once
// Helpers shared by the editor benchmarks: each figure is the median of a few runs, and the
// large source they edit is the same text.

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <functional>
#include <vector>

namespace vireo::bench {

constexpr int kRepeticiones = 7;

inline double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds of medir(), the median of kRepeticiones runs, each after preparar().
inline double Medir(const std::function<void()>& preparar, const std::function<void()>& medir) {
    std::vector<double> tiempos;
    for (int i = 0; i < kRepeticiones; ++i) {
        preparar();
        QElapsedTimer reloj;
        reloj.start();
        medir();
        tiempos.push_back(double(reloj.nsecsElapsed()) / 1e6);
    }
    return Mediana(tiempos);
}

// The replacements of the replace-all benchmarks: one per group of four lines.
constexpr int kCoincidencias = 10000;

// About 1 MB of assembly, one line in four holding "movwf": kCoincidencias groups after
// cabecera.
inline QString FuenteGrande(const QString& cabecera = {}) {
    QString texto = cabecera;
    int linea = 0;
    for (int n = 0; n < kCoincidencias; ++n) {
        for (int k = 0; k < 3; ++k)
            texto += QStringLiteral("\tmovlw 0x%1\t; linea %2\n")
                         .arg(linea % 256, 2, 16, QLatin1Char('0'))
                         .arg(linea),
                ++linea;
        texto += QStringLiteral("\tmovwf 0x20\t; linea %1\n").arg(linea++);
    }
    return texto;
}

} // namespace vireo::bench
