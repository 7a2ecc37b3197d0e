#include "source/ResaltadorAsm.h"

#include "source/PaletaCodigo.h"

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
    : QSyntaxHighlighter(static_cast<QObject*>(nullptr)),
      directorios_(DirectoriosCabecerasGputils()) {
    usarPaleta(paleta);
    setDocument(documento);
}

ResaltadorAsm::~ResaltadorAsm() {
    // The blocks outlive this highlighter: their data goes with it, without calling it back,
    // so that a highlighter put on the document later reads every include line afresh.
    if (QTextDocument* d = document()) {
        for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
            if (DatosBloque* datos = Datos(b)) {
                datos->resaltador = nullptr;
                b.setUserData(nullptr);
            }
        }
    }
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
    if (document()) rehighlight();
}

void ResaltadorAsm::setDirectoriosCabeceras(const QStringList& directorios) {
    directorios_ = directorios;
    if (document()) rehighlight();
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
    forzar_ = true;
    for (QTextBlock b = primero; b.isValid() && b.blockNumber() <= fin; b = b.next()) {
        if (!pendiente(b)) continue;
        rehighlightBlock(b);
        // The formats just set may count as a change of the block: what was coloured is current.
        if (DatosBloque* datos = Datos(b)) datos->revision = b.revision();
    }
    forzar_ = false;
}

void ResaltadorAsm::highlightBlock(const QString& texto) {
    const QTextBlock bloque = currentBlock();
    DatosBloque* datos = Datos(bloque);
    const bool colorear = forzar_ || !visibles_ || visibles_(bloque);
    QString include;
    if (colorear) {
        for (const Tramo& t : Analizar(texto, &include))
            setFormat(t.inicio, t.largo, formatos_[int(t.clase)]);
    } else if (texto.contains(QLatin1String("include"), Qt::CaseInsensitive)) {
        // A line out of sight is not coloured, but the names it brings in are needed now.
        Analizar(texto, &include);
    }
    const PtrSimbolos simbolos =
        include.isEmpty() ? nullptr : SimbolosDeInclude(include, directorios_);
    if (!datos && (simbolos || colorear)) {
        datos = new DatosBloque(this);
        setCurrentBlockUserData(datos);
    }
    if (datos && simbolos != datos->simbolos) {
        const PtrSimbolos antes = datos->simbolos;
        datos->simbolos = simbolos;
        // The new file first, so that the names do not go and come back.
        if (simbolos) PonerInclude(simbolos);
        if (antes) QuitarInclude(antes);
    }
    if (datos) {
        datos->revision = colorear ? bloque.revision() : -1;
        datos->generacion = generacion_;
    }
    // One state for every block: the colouring of a line never carries over to the next.
    setCurrentBlockState(0);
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
    QTextDocument* d = document();
    if (!d) return;
    for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
        if (pendiente(b)) rehighlightBlock(b);
}

} // namespace vireo
