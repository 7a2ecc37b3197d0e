#include "memory/Verificacion.h"

#include "memory/Desensamblador.h"

#include <algorithm>

namespace vireo {

namespace {
constexpr int kBytesUsuario = 2 * kPalabrasUsuario;
constexpr std::uint16_t kMascara14 = 0x3FFF;
} // namespace

ProgramaEsperado ProgramaDeTabla(const std::array<LineaHex, kSlotsTablaHex>& tabla) {
    std::array<std::uint8_t, kBytesUsuario> bytes{};
    std::bitset<kBytesUsuario> cubierto;
    for (const LineaHex& linea : tabla) {
        if (linea[0] == 0) break;
        if (linea[4] == 1) continue;
        const int inicio = IndiceDeByte(linea[2] << 8 | linea[3]);
        const int n = std::min<int>(linea[1], kMaxDatosRegistro);
        for (int j = 0; j < n; ++j) {
            const int i = inicio + j;
            if (i < 0 || i >= kBytesUsuario) continue;
            bytes[i] = linea[5 + j];
            cubierto.set(i);
        }
    }
    ProgramaEsperado esperado;
    for (int w = 0; w < kPalabrasUsuario; ++w) {
        const int i = 2 * w;
        if (!cubierto[i] && !cubierto[i + 1]) continue;
        const int alto = cubierto[i] ? bytes[i] : 0x3F;
        const int bajo = cubierto[i + 1] ? bytes[i + 1] : 0xFF;
        esperado.palabra[w] = std::uint16_t((alto << 8 | bajo) & kMascara14);
        esperado.escrita.set(w);
    }
    return esperado;
}

ResultadoVerificacion Verificar(const ProgramaEsperado& esperado,
                                const std::array<std::uint8_t, kTamImagenPrograma>& leida) {
    ResultadoVerificacion resultado;
    for (int w = 0; w < kPalabrasUsuario; ++w) {
        if (!esperado.escrita[w]) continue;
        ++resultado.comparadas;
        const auto palabra = std::uint16_t((leida[2 * w] << 8 | leida[2 * w + 1]) & kMascara14);
        if (palabra != esperado.palabra[w])
            resultado.diferencias.push_back(
                {kPrimeraPalabraUsuario + w, esperado.palabra[w], palabra});
    }
    return resultado;
}

QString TextoResultado(const ResultadoVerificacion& resultado) {
    if (resultado.correcta()) return QStringLiteral("Verificación correcta");
    return QStringLiteral("Verificación fallida: %1 de %2 palabras distintas")
        .arg(resultado.diferencias.size())
        .arg(resultado.comparadas);
}

QString TextoInstruccion(std::uint16_t palabra) {
    char nemonico[16] = {};
    char operandos[16] = {};
    Desensamblar(std::uint8_t(palabra >> 8), std::uint8_t(palabra & 0xFF), nemonico, operandos);
    if (operandos[0] == 0) return QString::fromLatin1(nemonico);
    return QString::fromLatin1(nemonico) + QLatin1Char(' ') + QString::fromLatin1(operandos);
}

} // namespace vireo
