#pragma once
// Timing helpers shared by the editor benchmarks: each figure is the median of a few runs.

#include <QElapsedTimer>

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

} // namespace vireo::bench
