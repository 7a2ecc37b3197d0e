/*
 * Turns received bytes into terminal text and carries state across calls. The decoder keeps a
 * split UTF-8 sequence, trasCr_ a CR whose LF may come in the next chunk, enLinea_ whether the
 * current line was started and stamped, and enFilaHex_ the bytes already on the hex row. Cambiar
 * and TerminarLinea close any open line first.
 */
#include "terminal/TextoTerminal.h"

#include "base/Hex.h"

namespace vireo {

namespace {

// Any value other than Latin1 decodes as UTF-8.
QStringDecoder Decodificador(Codificacion c) {
    return QStringDecoder(c == Codificacion::Latin1 ? QStringConverter::Latin1
                                                    : QStringConverter::Utf8);
}

} // namespace

TextoTerminal::TextoTerminal() : TextoTerminal(Opciones{}) {}

TextoTerminal::TextoTerminal(Opciones opciones)
    : opciones_(opciones), decodificador_(Decodificador(opciones.codificacion)) {}

// The decoder is replaced, so a sequence left incomplete in the old one is dropped.
QString TextoTerminal::Cambiar(Opciones opciones) {
    const QString fin = TerminarLinea();
    opciones_ = opciones;
    decodificador_ = Decodificador(opciones.codificacion);
    return fin;
}

QChar TextoTerminal::Visible(QChar c) {
    const char16_t u = c.unicode();
    // Tabs keep columns lined up, as a program that prints a table means them to.
    if (u == u'\t') return c;
    // The control picture is found by offset: 0x1B becomes U+241B.
    if (u < 0x20) return QChar(char16_t(0x2400 + u));
    if (u == 0x7F) return QChar(char16_t(0x2421));
    return c;
}

void TextoTerminal::Empezar(QString& salida, QTime hora) {
    if (enLinea_) return;
    enLinea_ = true;
    if (opciones_.marcaTiempo) salida += hora.toString(QStringLiteral("HH:mm:ss.zzz")) + u' ';
}

QString TextoTerminal::Agregar(QByteArrayView bytes, QTime hora) {
    QString salida;
    if (opciones_.hex)
        AgregarHex(salida, bytes, hora);
    else
        AgregarTexto(salida, decodificador_.decode(bytes), hora);
    return salida;
}

// CR, LF and CR+LF each end one line. An LF right after a CR is skipped even when the CR came in
// the previous call, so "a\r\nb" gives "a\nb" while "\r\r" gives two empty lines.
void TextoTerminal::AgregarTexto(QString& salida, const QString& texto, QTime hora) {
    salida.reserve(salida.size() + texto.size() + (opciones_.marcaTiempo ? 16 : 0));
    for (QChar c : texto) {
        const bool lfTrasCr = trasCr_ && c == u'\n';
        trasCr_ = c == u'\r';
        if (lfTrasCr) continue;
        if (c == u'\n' || c == u'\r') {
            // An empty line is a line too: it gets its time.
            Empezar(salida, hora);
            salida += u'\n';
            enLinea_ = false;
            continue;
        }
        Empezar(salida, hora);
        salida += Visible(c);
    }
}

// A row breaks after 16 bytes or after byte 0A, which is still shown as hex. The space goes only
// between bytes of one row.
void TextoTerminal::AgregarHex(QString& salida, QByteArrayView bytes, QTime hora) {
    for (char b : bytes) {
        Empezar(salida, hora);
        if (enFilaHex_ > 0) salida += u' ';
        salida += TextoByte(b);
        if (++enFilaHex_ == kBytesPorFilaHex || b == '\n') {
            salida += u'\n';
            enLinea_ = false;
            enFilaHex_ = 0;
        }
    }
}

QString TextoTerminal::TerminarLinea() {
    trasCr_ = false;
    enFilaHex_ = 0;
    if (!enLinea_) return {};
    enLinea_ = false;
    return QStringLiteral("\n");
}

} // namespace vireo
