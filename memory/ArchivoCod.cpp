/*
 * Reads a gpasm .cod symbol file, which is made of 512-byte blocks, and answers questions about
 * it. Block 0 is a directory that points to the code blocks, the memory map, the source names, the
 * line table and the symbol table. Leer walks these tables in that order and fills per-word arrays
 * (code word, used flag, source line), the symbol list and a label index sorted by address. The
 * queries only read that state. Before a successful Leer, and after a failed one, every table is
 * empty or erased.
 */
#include "memory/ArchivoCod.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vireo {

namespace {

// Every table is addressed by block number, so a block starts at block * 512.
constexpr int kBloque = 512;
// Offsets in the directory block.
constexpr int kDirTablaNombres = 430;
constexpr int kDirTablaLineas = 434;
constexpr int kDirMapa = 443;
constexpr int kDirTablaSimbolos = 462;
constexpr int kDirProcesador = 453;
constexpr int kLargoProcesador = 8;
// The first 128 little-endian words of the directory each name the block that holds 256 program
// words.
constexpr int kBloquesCodigo = 128;
constexpr int kLargoNombreFuente = 64;
// 84 entries of 6 bytes take 504 of the block's 512 bytes; the rest is unused.
constexpr int kLineasPorBloque = 84;
constexpr int kLargoLinea = 6;
// Flags of a line entry: gpasm marks with 0x10 the lines that made no code, and the very first
// line it records with 0xFF.
constexpr std::uint8_t kSinCodigo = 0x10;
// Symbol types.
constexpr int kTipoCblock = 2;
// Type 46 is an address label and 2 is a cblock register; every other type reads as a constant.
constexpr int kTipoDireccion = 46;

// Thrown inside Leer for a file whose tables do not hold together.
struct Dano {
    // Goes into the user's error message after "está dañado:".
    QString motivo;
};

// A read-only view of the file by block. It holds a reference, so the QByteArray must outlive it.
// Byte does no range check of its own: the callers keep block numbers below Cuantos.
class Bloques {
public:
    explicit Bloques(const QByteArray& datos) : datos_(datos) {}
    int Cuantos() const { return int(datos_.size() / kBloque); }
    std::uint8_t Byte(int bloque, int offset) const {
        return std::uint8_t(datos_[qsizetype(bloque) * kBloque + offset]);
    }
    // Little-endian: the bytes 0x34, 0x12 give 0x1234.
    int L16(int bloque, int offset) const {
        return Byte(bloque, offset) | Byte(bloque, offset + 1) << 8;
    }
    // The blocks from the pair (start, end) at a directory offset; none when both are zero.
    std::pair<int, int> Tabla(int offset) const {
        const int inicio = L16(0, offset), fin = L16(0, offset + 2);
        // {1, 0} is an empty range, so the callers' loops from start to end run zero times.
        if (inicio == 0 && fin == 0) return {1, 0};
        // Block 0 is the directory, so a table may not start there; its end must also lie inside
        // the file.
        if (inicio == 0 || fin < inicio || fin >= Cuantos())
            throw Dano{QStringLiteral("una tabla apunta fuera del fichero")};
        return {inicio, fin};
    }
    // A Pascal string of at most maximo characters.
    QString Cadena(int bloque, int offset, int maximo) const {
        // One length byte, then the characters. Both the stated maximum and the block's end bound
        // the length.
        const int largo = Byte(bloque, offset);
        if (largo > maximo || offset + 1 + largo > kBloque)
            throw Dano{QStringLiteral("un nombre es más largo que su sitio")};
        return QString::fromLatin1(datos_.constData() + qsizetype(bloque) * kBloque + offset + 1,
                                   largo);
    }

private:
    const QByteArray& datos_;
};

} // namespace

// Erased words read 0x3FFF, and a line with fuente -1 means "no source line".
void ArchivoCod::Vaciar() {
    ruta_.clear();
    procesador_.clear();
    fuentes_.clear();
    palabras_.assign(kPalabras, 0x3FFF);
    usadas_.assign(kPalabras, false);
    lineas_.assign(kPalabras, LineaCod{-1, 0});
    simbolos_.clear();
    etiquetas_.clear();
}

// Returns NoExiste when the path is not a regular file. It returns Danado when the file cannot be
// opened, is too large, or fails any table check. ruta_ is set only on Leido.
ArchivoCod::Lectura ArchivoCod::Leer(const QString& ruta) {
    Vaciar();
    error_.clear();
    const QString nombre = QDir::toNativeSeparators(ruta);
    QFile f(ruta);
    if (!QFileInfo(ruta).isFile()) {
        error_ = QStringLiteral("No existe el fichero de símbolos %1.").arg(nombre);
        return Lectura::NoExiste;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("No se puede leer el fichero de símbolos %1.").arg(nombre);
        return Lectura::Danado;
    }
    // A .cod for this device is a few dozen blocks; anything far larger is not one.
    if (f.size() > 64 * 1024 * 1024) {
        error_ = QStringLiteral("El fichero de símbolos %1 está dañado: es demasiado grande.")
                     .arg(nombre);
        return Lectura::Danado;
    }
    const QByteArray datos = f.readAll();
    try {
        // The file must be one or more whole blocks; an empty file is rejected here.
        if (datos.size() < kBloque || datos.size() % kBloque != 0)
            throw Dano{QStringLiteral("no está hecho de bloques de 512 bytes")};
        const Bloques b(datos);
        // A name that does not fit its place is no name: the rest of the file still serves.
        if (b.Byte(0, kDirProcesador) <= kLargoProcesador)
            procesador_ = b.Cadena(0, kDirProcesador, kLargoProcesador).trimmed();

        // Directory entry i covers words i*256 to i*256+255. For example, entry 1 pointing to
        // block 5 loads words 256 to 511 from block 5. A zero entry means that range has no code.
        for (int i = 0; i < kBloquesCodigo; ++i) {
            const int bloque = b.L16(0, 2 * i);
            if (bloque == 0) continue;
            if (bloque >= b.Cuantos())
                throw Dano{QStringLiteral("el código apunta fuera del fichero")};
            for (int k = 0; k < 256; ++k) {
                const int direccion = i * 256 + k;
                // Words beyond program memory are dropped.
                if (direccion < kPalabras)
                    palabras_[std::size_t(direccion)] = std::uint16_t(b.L16(bloque, 2 * k));
            }
        }

        // Map entries are 4 bytes: start and end are byte addresses, so halving them gives words.
        // For example, 0x0008..0x000F marks words 4 to 7. An all-zero entry is padding, except the
        // very first one, which is the real range covering word 0.
        const auto [mapa0, mapa1] = b.Tabla(kDirMapa);
        for (int bloque = mapa0; bloque <= mapa1; ++bloque) {
            for (int e = 0; e < kBloque / 4; ++e) {
                const int inicio = b.L16(bloque, 4 * e), fin = b.L16(bloque, 4 * e + 2);
                if (fin == 0 && inicio == 0 && !(bloque == mapa0 && e == 0)) continue;
                if (fin < inicio) throw Dano{QStringLiteral("un tramo de memoria está al revés")};
                for (int w = inicio / 2; w <= fin / 2 && w < kPalabras; ++w)
                    usadas_[std::size_t(w)] = true;
            }
        }
        // Only mapped words keep their code; any other word reads as erased even if a code block
        // held data for it.
        for (int w = 0; w < kPalabras; ++w)
            if (!usadas_[std::size_t(w)]) palabras_[std::size_t(w)] = 0x3FFF;

        // Eight 64-byte names fit in a block, each at most 63 characters. Empty trailing names are
        // padding and are removed.
        const auto [nom0, nom1] = b.Tabla(kDirTablaNombres);
        for (int bloque = nom0; bloque <= nom1; ++bloque)
            for (int e = 0; e < kBloque / kLargoNombreFuente; ++e)
                fuentes_ << b.Cadena(bloque, e * kLargoNombreFuente, kLargoNombreFuente - 1);
        while (!fuentes_.isEmpty() && fuentes_.last().isEmpty())
            fuentes_.removeLast();

        // Each entry holds a source index, flags, a 16-bit line number and a 16-bit word address.
        const auto [lin0, lin1] = b.Tabla(kDirTablaLineas);
        for (int bloque = lin0; bloque <= lin1; ++bloque) {
            for (int e = 0; e < kLineasPorBloque; ++e) {
                const int o = e * kLargoLinea;
                const int fuente = b.Byte(bloque, o);
                const std::uint8_t marcas = b.Byte(bloque, o + 1);
                const int linea = b.L16(bloque, o + 2);
                const int direccion = b.L16(bloque, o + 4);
                if (marcas == 0 && linea == 0) continue; // the unused rest of a block
                if (fuente >= fuentes_.size())
                    throw Dano{QStringLiteral("una línea es de una fuente que no figura")};
                // This also skips the first recorded line, since 0xFF has the 0x10 bit set.
                if (marcas & kSinCodigo) continue;
                // Lines for unmapped or out-of-range words are ignored.
                if (direccion >= kPalabras || !usadas_[std::size_t(direccion)]) continue;
                LineaCod& l = lineas_[std::size_t(direccion)];
                // The first entry seen for an address wins.
                if (l.fuente < 0) l = LineaCod{fuente, linea};
            }
        }
        // A line that makes several words (dw, da, a macro) names only its first one.
        for (int w = 1; w < kPalabras; ++w)
            if (usadas_[std::size_t(w)] && lineas_[std::size_t(w)].fuente < 0 &&
                usadas_[std::size_t(w - 1)])
                lineas_[std::size_t(w)] = lineas_[std::size_t(w - 1)];

        // A symbol record is a length byte, the name, a little-endian type and a big-endian 32-bit
        // value: length + 7 bytes. For example, the 5-letter name "BUCLE" puts its type at o+6,
        // its value at o+8 and the next record at o+12.
        const auto [sim0, sim1] = b.Tabla(kDirTablaSimbolos);
        for (int bloque = sim0; bloque <= sim1; ++bloque) {
            int o = 0;
            while (o < kBloque) {
                const int largo = b.Byte(bloque, o);
                // A zero length ends the block's records.
                if (largo == 0) break;
                if (o + largo + 7 > kBloque) throw Dano{QStringLiteral("un símbolo está cortado")};
                SimboloCod s;
                s.nombre = b.Cadena(bloque, o, 255);
                const int tipo = b.L16(bloque, o + largo + 1);
                const int v = o + largo + 3;
                // Big-endian, unlike every other number in the file.
                s.valor = std::uint32_t(b.Byte(bloque, v)) << 24 |
                          std::uint32_t(b.Byte(bloque, v + 1)) << 16 |
                          std::uint32_t(b.Byte(bloque, v + 2)) << 8 | b.Byte(bloque, v + 3);
                s.tipo = tipo == kTipoDireccion ? TipoSimboloCod::Etiqueta
                         : tipo == kTipoCblock  ? TipoSimboloCod::Registro
                                                : TipoSimboloCod::Constante;
                simbolos_.push_back(s);
                o += largo + 7;
            }
        }
    } catch (const Dano& d) {
        // Clears the partial results so that no half-read file is left behind.
        Vaciar();
        error_ = QStringLiteral("El fichero de símbolos %1 está dañado: %2.").arg(nombre, d.motivo);
        return Lectura::Danado;
    }
    // Only labels inside program memory are indexed. The stable sort keeps file order among labels
    // at the same address.
    for (std::size_t i = 0; i < simbolos_.size(); ++i)
        if (simbolos_[i].tipo == TipoSimboloCod::Etiqueta && simbolos_[i].valor < kPalabras)
            etiquetas_.emplace_back(int(simbolos_[i].valor), int(i));
    std::stable_sort(etiquetas_.begin(), etiquetas_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ruta_ = ruta;
    return Lectura::Leido;
}

// A source name is resolved against the directory of the .cod file. It is empty for an unknown
// index.
QString ArchivoCod::RutaFuente(int fuente) const {
    if (fuente < 0 || fuente >= fuentes_.size()) return {};
    return QDir::cleanPath(QFileInfo(ruta_).absoluteDir().filePath(fuentes_[fuente]));
}

std::optional<LineaCod> ArchivoCod::Linea(int direccion) const {
    // lineas_ is empty only before the first Leer.
    if (direccion < 0 || direccion >= kPalabras || lineas_.empty()) return std::nullopt;
    const LineaCod& l = lineas_[std::size_t(direccion)];
    if (l.fuente < 0) return std::nullopt;
    return l;
}

// A linear search returns the lowest matching address, so a line spanning several words gives its
// first word; -1 when no word matches.
int ArchivoCod::Direccion(int fuente, int linea) const {
    for (int w = 0; w < int(lineas_.size()); ++w)
        if (lineas_[std::size_t(w)] == LineaCod{fuente, linea}) return w;
    return -1;
}

bool ArchivoCod::TieneCodigo(int direccion) const {
    return direccion >= 0 && direccion < int(usadas_.size()) && usadas_[std::size_t(direccion)];
}

// Unmapped words read as erased, like a blank device.
std::uint16_t ArchivoCod::Palabra(int direccion) const {
    return TieneCodigo(direccion) ? palabras_[std::size_t(direccion)] : std::uint16_t(0x3FFF);
}

// The first symbol of that name in file order.
std::optional<SimboloCod> ArchivoCod::Simbolo(const QString& nombre) const {
    for (const SimboloCod& s : simbolos_)
        if (s.nombre == nombre) return s;
    return std::nullopt;
}

// An exact match only: the first label at that address, or empty.
QString ArchivoCod::Etiqueta(int direccion) const {
    const auto it = std::lower_bound(etiquetas_.begin(), etiquetas_.end(), direccion,
                                     [](const auto& e, int d) { return e.first < d; });
    if (it == etiquetas_.end() || it->first != direccion) return {};
    return simbolos_[std::size_t(it->second)].nombre;
}

// upper_bound and one step back find the nearest label at or below the address. For example, with
// "INICIO" at 0x10, address 0x13 gives "INICIO+3", the offset in decimal. The result is empty
// below the first label.
QString ArchivoCod::EtiquetaYDesplazamiento(int direccion) const {
    auto it = std::upper_bound(etiquetas_.begin(), etiquetas_.end(), direccion,
                               [](int d, const auto& e) { return d < e.first; });
    if (it == etiquetas_.begin()) return {};
    --it;
    // Of several labels at one address, the first by name.
    const int base = it->first;
    while (it != etiquetas_.begin() && std::prev(it)->first == base)
        --it;
    const QString& nombre = simbolos_[std::size_t(it->second)].nombre;
    return direccion == base ? nombre : QStringLiteral("%1+%2").arg(nombre).arg(direccion - base);
}

// Searches in address order, so a name that appears twice yields its lower address.
std::optional<int> ArchivoCod::DireccionEtiqueta(const QString& nombre) const {
    for (const auto& [direccion, i] : etiquetas_)
        if (simbolos_[std::size_t(i)].nombre == nombre) return direccion;
    return std::nullopt;
}

// Returns an empty string when the .cod file matches the hex, otherwise a message. The first check
// is a .cod file older than the hex. The second is the first word from desde to hasta whose low 14
// bits differ.
QString ArchivoCod::Desfase(const QString& rutaHex, const std::function<int(int)>& palabraHex,
                            int desde, int hasta) const {
    const QString cod = QDir::toNativeSeparators(ruta_);
    const QString hex = QDir::toNativeSeparators(rutaHex);
    const QFileInfo infoCod(ruta_), infoHex(rutaHex);
    if (infoHex.exists() && infoCod.lastModified() < infoHex.lastModified())
        return QStringLiteral("El fichero de símbolos %1 es más antiguo que %2.").arg(cod, hex);
    for (int w = std::max(desde, 0); w <= hasta && w < kPalabras; ++w) {
        const int enHex = palabraHex(w);
        // A negative value from palabraHex means the hex has no word there, which counts as
        // erased.
        const int deHex = enHex < 0 ? 0x3FFF : (enHex & 0x3FFF);
        if ((Palabra(w) & 0x3FFF) != deHex)
            return QStringLiteral("El fichero de símbolos %1 no corresponde a %2: la palabra de "
                                  "%3 h es distinta.")
                .arg(cod, hex, QStringLiteral("%1").arg(w, 4, 16, QLatin1Char('0')).toUpper());
    }
    return {};
}

} // namespace vireo
