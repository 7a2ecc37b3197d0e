// How received bytes are shown: encodings, visible control characters, line ends cut anywhere,
// hexadecimal rows and time stamps.
#include "terminal/TextoTerminal.h"

#include <QtTest>

using namespace vireo;

class TstTextoTerminal : public QObject {
    Q_OBJECT

private slots:
    void agregar_data() {
        QTest::addColumn<QByteArrayList>("trozos");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<bool>("latin1");
        QTest::addColumn<bool>("hora");
        QTest::addColumn<QString>("texto");

        const auto fila = [](const char* nombre, QByteArrayList trozos, QString texto,
                             bool hex = false, bool latin1 = false, bool hora = false) {
            QTest::newRow(nombre) << trozos << hex << latin1 << hora << texto;
        };
        fila("plain lines", {"hola\nadios\n"}, "hola\nadios\n");
        fila("CR LF is one end", {"a\r\nb\r\n"}, "a\nb\n");
        fila("CR LF cut between reads", {"a\r", "\nb"}, "a\nb");
        fila("lone CR ends a line", {"a\rb"}, "a\nb");
        fila("control characters visible", {QByteArray("\x00\x07\x1b[2J\x7f", 7)},
             QString::fromUtf8("␀␇␛[2J␡"));
        fila("tab kept", {"1\t2\n"}, "1\t2\n");
        fila("UTF-8 across reads", {"ni\xc3", "\xb1o\n"}, QString::fromUtf8("niño\n"));
        fila("invalid UTF-8 shows a replacement", {"a\xff\n"}, QString::fromUtf8("a\uFFFD\n"));
        fila("Latin-1", {"ni\xf1o\n"}, QString::fromUtf8("niño\n"), false, true);
        fila("hexadecimal", {"Hi\n"}, "48 69 0A\n", true);
        fila("hexadecimal row of 16", {QByteArray(17, 'A')},
             "41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41\n41", true);
        fila("hexadecimal across reads", {"A", "B"}, "41 42", true);
        fila("time stamp on each line", {"a\n", "b\n\n"},
             "12:34:56.789 a\n12:34:56.789 b\n12:34:56.789 \n", false, false, true);
        fila("time stamp once for a line across reads", {"ab", "c\n"}, "12:34:56.789 abc\n", false,
             false, true);
    }
    void agregar() {
        QFETCH(QByteArrayList, trozos);
        QFETCH(bool, hex);
        QFETCH(bool, latin1);
        QFETCH(bool, hora);
        QFETCH(QString, texto);
        TextoTerminal t({hex, latin1 ? Codificacion::Latin1 : Codificacion::Utf8, hora});
        QString salida;
        for (const QByteArray& trozo : trozos)
            salida += t.Agregar(trozo, QTime(12, 34, 56, 789));
        QCOMPARE(salida, texto);
    }

    // A change of view starts on a line of its own; a line already ended needs nothing.
    void cambiar_endsTheHalfDoneLine() {
        TextoTerminal t;
        QCOMPARE(t.Agregar("ab", QTime(0, 0)), QStringLiteral("ab"));
        QCOMPARE(t.Cambiar({true, Codificacion::Utf8, false}), QStringLiteral("\n"));
        QCOMPARE(t.Agregar("\x01", QTime(0, 0)), QStringLiteral("01"));
        QCOMPARE(t.Cambiar({false, Codificacion::Utf8, false}), QStringLiteral("\n"));
        QCOMPARE(t.Cambiar({false, Codificacion::Latin1, false}), QString());
        QCOMPARE(t.TerminarLinea(), QString());
    }
};

QTEST_GUILESS_MAIN(TstTextoTerminal)
#include "tst_textoterminal.moc"
