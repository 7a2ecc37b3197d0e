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

// A block that holds an include line of a processor file tells the highlighter when it goes.
class BloqueInclude : public QTextBlockUserData {
public:
    BloqueInclude(ResaltadorAsm* r, PtrSimbolos s) : resaltador(r), simbolos(std::move(s)) {}
    ~BloqueInclude() override {
        if (resaltador) resaltador->QuitarInclude(simbolos);
    }
    QPointer<ResaltadorAsm> resaltador;
    PtrSimbolos simbolos;
};

} // namespace

ResaltadorAsm::ResaltadorAsm(QTextDocument* documento, const QPalette& paleta)
    : QSyntaxHighlighter(static_cast<QObject*>(nullptr)),
      directorios_(DirectoriosCabecerasGputils()) {
    usarPaleta(paleta);
    setDocument(documento);
}

ResaltadorAsm::~ResaltadorAsm() {
    // The blocks outlive this highlighter; their data must not call it back.
    if (QTextDocument* d = document()) {
        for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
            if (auto* datos = dynamic_cast<BloqueInclude*>(b.userData()))
                datos->resaltador = nullptr;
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

void ResaltadorAsm::highlightBlock(const QString& texto) {
    QString include;
    const QList<Tramo> tramos = Analizar(texto, &include);
    for (const Tramo& t : tramos)
        setFormat(t.inicio, t.largo, formatos_[int(t.clase)]);

    const PtrSimbolos simbolos =
        include.isEmpty() ? nullptr : SimbolosDeInclude(include, directorios_);
    auto* datos = dynamic_cast<BloqueInclude*>(currentBlockUserData());
    const PtrSimbolos antes = datos ? datos->simbolos : nullptr;
    if (simbolos != antes) {
        if (simbolos) PonerInclude(simbolos);
        // Replacing the data deletes the old one, which takes its symbols away.
        setCurrentBlockUserData(simbolos ? new BloqueInclude(this, simbolos) : nullptr);
    }
    setCurrentBlockState(generacion_);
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
    if (!recoloreoPendiente_) {
        recoloreoPendiente_ = true;
        QTimer::singleShot(0, this, &ResaltadorAsm::RecolorearAntiguos);
    }
}

void ResaltadorAsm::RecolorearAntiguos() {
    recoloreoPendiente_ = false;
    QTextDocument* d = document();
    if (!d) return;
    for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
        if (b.userState() != generacion_) rehighlightBlock(b);
}

} // namespace vireo
