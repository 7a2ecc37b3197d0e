#include "source/ResaltadorAsm.h"

#include "source/ColoresCodigo.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

namespace vireo {

namespace {

// The 35 instructions of the 14-bit core, OPTION and TRIS, and the special mnemonics gpasm
// expands for the 12- and 14-bit cores.
const QSet<QString>& Nemonicos() {
    static const QSet<QString> nemonicos{
        "addwf",  "andwf", "clrf",   "clrw",  "comf",   "decf",   "decfsz", "incf",   "incfsz",
        "iorwf",  "movf",  "movwf",  "nop",   "rlf",    "rrf",    "subwf",  "swapf",  "xorwf",
        "bcf",    "bsf",   "btfsc",  "btfss", "addlw",  "andlw",  "call",   "clrwdt", "goto",
        "iorlw",  "movlw", "retfie", "retlw", "return", "sleep",  "sublw",  "xorlw",  "option",
        "tris",   "addcf", "adddcf", "b",     "bc",     "bdc",    "bnc",    "bndc",   "bnz",
        "bz",     "clrc",  "clrdc",  "clrz",  "lcall",  "lgoto",  "movfw",  "negf",   "setc",
        "setdc",  "setz",  "skpc",   "skpdc", "skpnc",  "skpndc", "skpnz",  "skpz",   "subcf",
        "subdcf", "tstf",
    };
    return nemonicos;
}

// gpasm's directives for absolute code, the object-code ones and the preprocessor's.
const QSet<QString>& Directivas() {
    static const QSet<QString> directivas{
        "__badram", "__badrom",  "__config",  "__fuses",   "__idlocs",  "__maxram", "__maxrom",
        "bankisel", "banksel",   "cblock",    "code",      "code_pack", "constant", "da",
        "data",     "db",        "de",        "dt",        "dw",        "else",     "end",
        "endc",     "endif",     "endm",      "endw",      "equ",       "error",    "errorlevel",
        "exitm",    "expand",    "extern",    "fill",      "global",    "idata",    "idata_acs",
        "idlocs",   "if",        "ifdef",     "ifndef",    "include",   "list",     "local",
        "macro",    "messg",     "noexpand",  "nolist",    "org",       "page",     "pagesel",
        "pageselw", "processor", "radix",     "res",       "set",       "space",    "subtitle",
        "title",    "udata",     "udata_acs", "udata_ovr", "udata_shr", "variable", "while",
        ".set",     "#define",   "#else",     "#endif",    "#if",       "#ifdef",   "#ifndef",
        "#include", "#undefine",
    };
    return directivas;
}

bool EsInicioNombre(QChar c) {
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('?') ||
           c == QLatin1Char('#') || c == QLatin1Char('.');
}
bool EsNombre(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('?');
}
bool EsBlanco(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}
bool EsHex(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// The end of a quoted text that starts at i, past its closing quote, or the line's end.
int FinComillas(const QString& s, int i, QChar comilla) {
    for (int j = i + 1; j < s.size(); ++j) {
        if (s[j] == QLatin1Char('\\')) {
            ++j;
            continue;
        }
        if (s[j] == comilla) return j + 1;
    }
    return int(s.size());
}

// What the highlighter keeps on a block: the processor file its line includes (given back
// when the block goes) and the revision and processor names it was coloured with.
class DatosBloque : public QTextBlockUserData {
public:
    explicit DatosBloque(ResaltadorAsm* r) : resaltador(r) {}
    ~DatosBloque() override {
        if (resaltador && simbolos) resaltador->QuitarInclude(simbolos);
    }
    QPointer<ResaltadorAsm> resaltador;
    PtrSimbolos simbolos;
    int revision = -1;
    int generacion = -1;
};

DatosBloque* Datos(const QTextBlock& b) {
    return static_cast<DatosBloque*>(b.userData());
}

} // namespace

ResaltadorAsm::ResaltadorAsm(QTextDocument* documento, const QPalette& paleta)
    : directorios_(DirectoriosCabecerasGputils()) {
    usarPaleta(paleta);
    setDocument(documento);
}

ResaltadorAsm::~ResaltadorAsm() {
    setDocument(nullptr);
}

void ResaltadorAsm::setDocument(QTextDocument* documento) {
    if (documento_) {
        disconnect(documento_, nullptr, this, nullptr);
        // The blocks outlive this colouring: their data goes, without calling back, so that a
        // highlighter put on the document later reads every include line afresh.
        for (QTextBlock b = documento_->begin(); b.isValid(); b = b.next()) {
            if (DatosBloque* datos = Datos(b)) {
                Descolorear(b);
                datos->resaltador = nullptr;
                b.setUserData(nullptr);
            }
        }
        includes_.clear();
        RehacerUnion();
    }
    documento_ = documento;
    if (!documento_) return;
    connect(documento_, &QTextDocument::contentsChange, this, &ResaltadorAsm::Cambio);
    Cambio(0, 0, documento_->characterCount());
}

void ResaltadorAsm::rehighlight() {
    if (!documento_) return;
    if (visibles_) {
        ++generacion_;
        emit simbolosCambiados();
        return;
    }
    for (QTextBlock b = documento_->begin(); b.isValid(); b = b.next())
        Procesar(b, true);
}

void ResaltadorAsm::rehighlightBlock(const QTextBlock& bloque) {
    if (bloque.isValid()) Procesar(bloque, true);
}

void ResaltadorAsm::usarPaleta(const QPalette& paleta) {
    const ColoresCodigo c = ColoresPara(paleta);
    const auto poner = [this](Clase clase, const QColor& color, bool negrita, bool cursiva) {
        QTextCharFormat f;
        f.setForeground(color);
        if (negrita) f.setFontWeight(QFont::Bold);
        if (cursiva) f.setFontItalic(true);
        formatos_[int(clase)] = f;
    };
    poner(Clase::Nemonico, c.nemonico, true, false);
    poner(Clase::Directiva, c.directiva, true, false);
    poner(Clase::Etiqueta, c.etiqueta, false, false);
    poner(Clase::Registro, c.registro, false, false);
    poner(Clase::Bit, c.bit, false, false);
    poner(Clase::Numero, c.numero, false, false);
    poner(Clase::Cadena, c.cadena, false, false);
    poner(Clase::Comentario, c.comentario, false, true);
    rehighlight();
}

void ResaltadorAsm::setDirectoriosCabeceras(const QStringList& directorios) {
    directorios_ = directorios;
    if (!documento_) return;
    // Every include line is read again; the lines shown are coloured with what it finds.
    for (QTextBlock b = documento_->begin(); b.isValid(); b = b.next())
        Procesar(b, false);
    if (visibles_) rehighlight();
}

QTextCharFormat ResaltadorAsm::formato(Clase clase) const {
    return formatos_[int(clase)];
}

QList<ResaltadorAsm::Tramo> ResaltadorAsm::Analizar(const QString& s, QString* include) const {
    QList<Tramo> tramos;
    const int n = int(s.size());
    bool primero = true;
    int i = 0;
    const auto poner = [&](int inicio, int fin, Clase clase) {
        if (clase != Clase::Ninguna && fin > inicio) tramos.append({inicio, fin - inicio, clase});
    };
    while (i < n) {
        const QChar c = s[i];
        const QChar siguiente = i + 1 < n ? s[i + 1] : QChar();
        if (c == QLatin1Char(';')) {
            poner(i, n, Clase::Comentario);
            break;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int fin = FinComillas(s, i, c);
            poner(i, fin, Clase::Cadena);
            i = fin;
            primero = false;
            continue;
        }
        // H'1F', B'0101', D'10', O'17'; A'c' is a character.
        if (siguiente == QLatin1Char('\'') && QStringLiteral("HhDdBbOoAa").contains(c) &&
            (i == 0 || !EsNombre(s[i - 1]))) {
            const int fin = FinComillas(s, i + 1, QLatin1Char('\''));
            poner(i, fin, c.toLower() == QLatin1Char('a') ? Clase::Cadena : Clase::Numero);
            i = fin;
            primero = false;
            continue;
        }
        // 0x1F, 1Fh, 101b, 17o, 10d, plain digits in the current radix, and .10 in decimal.
        if (c.isDigit() || (c == QLatin1Char('.') && siguiente.isDigit())) {
            int j = i + 1;
            if (c == QLatin1Char('0') &&
                (siguiente == QLatin1Char('x') || siguiente == QLatin1Char('X'))) {
                j = i + 2;
                while (j < n && EsHex(s[j]))
                    ++j;
            } else if (c == QLatin1Char('.')) {
                while (j < n && s[j].isDigit())
                    ++j;
            } else {
                while (j < n && s[j].isLetterOrNumber())
                    ++j;
            }
            poner(i, j, Clase::Numero);
            i = j;
            primero = false;
            continue;
        }
        if (EsInicioNombre(c)) {
            int j = i + 1;
            while (j < n && EsNombre(s[j]))
                ++j;
            const QString nombre = s.mid(i, j - i);
            const QString minusculas = nombre.toLower();
            const bool etiquetaConDosPuntos = primero && j < n && s[j] == QLatin1Char(':');
            Clase clase = Clase::Ninguna;
            if (Directivas().contains(minusculas)) {
                clase = Clase::Directiva;
            } else if (Nemonicos().contains(minusculas)) {
                clase = Clase::Nemonico;
            } else if (i == 0 || etiquetaConDosPuntos) {
                clase = Clase::Etiqueta;
                if (etiquetaConDosPuntos) ++j;
            } else if (registros_.contains(nombre)) {
                clase = Clase::Registro;
            } else if (bits_.contains(nombre)) {
                clase = Clase::Bit;
            }
            poner(i, j, clase);
            i = j;
            primero = false;
            if (clase != Clase::Directiva) continue;
            if (minusculas == QLatin1String("include") || minusculas == QLatin1String("#include")) {
                // The file: <name>, "name" or a bare name up to a blank or a comment.
                while (i < n && EsBlanco(s[i]))
                    ++i;
                int fin = i;
                if (i < n && (s[i] == QLatin1Char('<') || s[i] == QLatin1Char('"'))) {
                    const QChar cierre =
                        s[i] == QLatin1Char('<') ? QLatin1Char('>') : QLatin1Char('"');
                    const int cerrado = int(s.indexOf(cierre, i + 1));
                    fin = cerrado < 0 ? n : cerrado + 1;
                    if (include) *include = s.mid(i + 1, (cerrado < 0 ? n : cerrado) - i - 1);
                } else {
                    while (fin < n && !EsBlanco(s[fin]) && s[fin] != QLatin1Char(';'))
                        ++fin;
                    if (include) *include = s.mid(i, fin - i);
                }
                poner(i, fin, Clase::Cadena);
                i = fin;
            } else if (minusculas == QLatin1String("list") ||
                       minusculas == QLatin1String("processor")) {
                // "p=16f877" names a processor, not a number: only a comment is coloured.
                while (i < n && s[i] != QLatin1Char(';'))
                    ++i;
            }
            continue;
        }
        ++i;
    }
    return tramos;
}

void ResaltadorAsm::setVisibles(std::function<bool(const QTextBlock&)> visibles) {
    visibles_ = std::move(visibles);
}

bool ResaltadorAsm::pendiente(const QTextBlock& bloque) const {
    const DatosBloque* datos = Datos(bloque);
    return !datos || datos->revision != bloque.revision() || datos->generacion != generacion_;
}

void ResaltadorAsm::ResaltarPendientes(const QTextBlock& primero, const QTextBlock& ultimo) {
    const int fin = ultimo.isValid() ? ultimo.blockNumber() : -1;
    for (QTextBlock b = primero; b.isValid() && b.blockNumber() <= fin; b = b.next())
        if (pendiente(b)) Procesar(b, true);
}

void ResaltadorAsm::Cambio(int desde, int /*quitados*/, int puestos) {
    if (!documento_) return;
    const int fin = desde + puestos;
    for (QTextBlock b = documento_->findBlock(desde); b.isValid() && b.position() <= fin;
         b = b.next())
        Procesar(b, false);
}

void ResaltadorAsm::Procesar(QTextBlock bloque, bool forzar) {
    DatosBloque* datos = Datos(bloque);
    const bool colorear = forzar || !visibles_ || visibles_(bloque);
    // The names this colouring uses: a change of them by this very line leaves it pending.
    const int generacion = generacion_;
    const QString texto = bloque.text();
    QString include;
    QList<Tramo> tramos;
    if (colorear)
        tramos = Analizar(texto, &include);
    else if (texto.contains(QLatin1String("include"), Qt::CaseInsensitive))
        // A line out of sight is not coloured, but the names it brings in are needed now.
        Analizar(texto, &include);
    const PtrSimbolos simbolos =
        include.isEmpty() ? nullptr : SimbolosDeInclude(include, directorios_);
    if (!datos && (simbolos || colorear)) {
        datos = new DatosBloque(this);
        bloque.setUserData(datos);
    }
    if (datos && simbolos != datos->simbolos) {
        const PtrSimbolos antes = datos->simbolos;
        datos->simbolos = simbolos;
        // The new file first, so that the names do not go and come back.
        if (simbolos) PonerInclude(simbolos);
        if (antes) QuitarInclude(antes);
    }
    if (colorear) {
        Aplicar(bloque, tramos);
        ++coloreados_;
        datos->revision = bloque.revision();
        datos->generacion = generacion;
    } else if (datos && datos->revision >= 0) {
        // Formats kept on a changed line would fall on other characters.
        Descolorear(bloque);
        datos->revision = -1;
    }
}

void ResaltadorAsm::Aplicar(QTextBlock& bloque, const QList<Tramo>& tramos) {
    QList<QTextLayout::FormatRange> rangos;
    rangos.reserve(tramos.size());
    for (const Tramo& t : tramos)
        rangos.append({t.inicio, t.largo, formatos_[int(t.clase)]});
    QTextLayout* layout = bloque.layout();
    if (layout->formats() == rangos) return;
    layout->setFormats(rangos);
    documento_->markContentsDirty(bloque.position(), bloque.length());
}

void ResaltadorAsm::Descolorear(QTextBlock& bloque) {
    QTextLayout* layout = bloque.layout();
    if (layout->formats().isEmpty()) return;
    layout->clearFormats();
    if (documento_) documento_->markContentsDirty(bloque.position(), bloque.length());
}

void ResaltadorAsm::PonerInclude(const PtrSimbolos& simbolos) {
    auto& entrada = includes_[simbolos.get()];
    entrada.first = simbolos;
    if (++entrada.second == 1) RehacerUnion();
}

void ResaltadorAsm::QuitarInclude(const PtrSimbolos& simbolos) {
    const auto it = includes_.find(simbolos.get());
    if (it == includes_.end()) return;
    if (--it->second > 0) return;
    includes_.erase(it);
    RehacerUnion();
}

void ResaltadorAsm::RehacerUnion() {
    QSet<QString> registros;
    QSet<QString> bits;
    for (const auto& [simbolos, cuenta] : std::as_const(includes_)) {
        registros.unite(simbolos->registros);
        bits.unite(simbolos->bits);
    }
    if (registros == registros_ && bits == bits_) return;
    registros_ = std::move(registros);
    bits_ = std::move(bits);
    ++generacion_;
    emit simbolosCambiados();
    // An editor that says what it shows colours those lines again as it paints them.
    if (!visibles_ && !recoloreoPendiente_) {
        recoloreoPendiente_ = true;
        QTimer::singleShot(0, this, &ResaltadorAsm::RecolorearAntiguos);
    }
}

void ResaltadorAsm::RecolorearAntiguos() {
    recoloreoPendiente_ = false;
    if (!documento_) return;
    for (QTextBlock b = documento_->begin(); b.isValid(); b = b.next())
        if (pendiente(b)) Procesar(b, true);
}

} // namespace vireo
