#pragma once
// What the terminal shows for the bytes the program sent: text in the chosen encoding with its
// control characters made visible, or hexadecimal, each line optionally after the time its
// first byte came. It keeps what one call leaves half done (a UTF-8 sequence, a CR waiting for
// its LF, a hexadecimal row) for the next.

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QTime>

namespace vireo {

enum class Codificacion { Latin1, Utf8 };

class TextoTerminal {
public:
    // A row of the hexadecimal view ends after this many bytes, or after an LF.
    static constexpr int kBytesPorFilaHex = 16;

    struct Opciones {
        bool hex = false;
        Codificacion codificacion = Codificacion::Utf8;
        bool marcaTiempo = false;
    };

    TextoTerminal();
    explicit TextoTerminal(Opciones opciones);

    // Takes effect from the next line on: returns the end of the half-done line ("" or "\n").
    QString Cambiar(Opciones opciones);
    const Opciones& opciones() const { return opciones_; }

    // The text for these bytes, come at hora: lines end with '\n'; the last may be unfinished.
    QString Agregar(QByteArrayView bytes, QTime hora);
    // Ends the unfinished line, if any ("" or "\n").
    QString TerminarLinea();

    // The shown form of one character that is not a line end: a control character as its
    // picture (U+2400 and on, DEL as U+2421), everything else as it is.
    static QChar Visible(QChar c);

private:
    void Empezar(QString& salida, QTime hora);
    void AgregarTexto(QString& salida, const QString& texto, QTime hora);
    void AgregarHex(QString& salida, QByteArrayView bytes, QTime hora);

    Opciones opciones_;
    QStringDecoder decodificador_;
    bool enLinea_ = false; // something of the current line has been given
    bool trasCr_ = false;
    int enFilaHex_ = 0;
};

} // namespace vireo
