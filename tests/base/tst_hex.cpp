// The one hexadecimal digit test and the one formatter, which the HEX reader, the disassembler,
// the grids and vireoctl all go through.
#include "base/Hex.h"

#include <QtTest>

using namespace vireo;

class TstHex : public QObject {
    Q_OBJECT

private slots:
    void valorDigito_data() {
        QTest::addColumn<int>("caracter");
        QTest::addColumn<int>("valor");
        // Each edge of the three digit ranges, the characters just outside them, characters
        // whose low byte alone would look like a digit, and a digit that is no hexadecimal one
        // (Arabic-Indic one).
        const QList<std::pair<int, int>> casos = {
            {'0', 0},  {'9', 9},  {'a', 10},   {'f', 15},    {'A', 10},    {'F', 15},
            {'/', -1}, {':', -1}, {'@', -1},   {'G', -1},    {'`', -1},    {'g', -1},
            {' ', -1}, {0, -1},   {0x130, -1}, {0xFF10, -1}, {0x0661, -1},
        };
        for (const auto& [c, v] : casos)
            QTest::addRow("U+%04X", c) << c << v;
    }
    void valorDigito() {
        QFETCH(int, caracter);
        QFETCH(int, valor);
        QCOMPARE(ValorDigitoHex(char16_t(caracter)), valor);
        QCOMPARE(ValorDigitoHex(QChar(caracter)), valor);
        QCOMPARE(EsDigitoHex(QChar(caracter)), valor >= 0);
        if (caracter < 0x80) QCOMPARE(ValorDigitoHex(char(caracter)), valor);
    }

    // A char with its high bit set is no digit, whatever its low bits.
    void caracterConSigno() {
        QCOMPARE(ValorDigitoHex(char(0xB0)), -1); // 0x30 with the high bit
        QCOMPARE(ValorDigitoHex(char(0xC1)), -1); // 0x41
    }

    void textoHex_data() {
        QTest::addColumn<uint>("valor");
        QTest::addColumn<int>("digitos");
        QTest::addColumn<QString>("mayusculas");
        QTest::newRow("zero, no width") << 0u << 0 << "0";
        QTest::newRow("zero, two") << 0u << 2 << "00";
        QTest::newRow("byte") << 0xABu << 2 << "AB";
        QTest::newRow("padded") << 0x4u << 4 << "0004";
        QTest::newRow("wider than asked") << 0x1FFu << 2 << "1FF";
        QTest::newRow("largest") << 0xFFFFFFFFu << 0 << "FFFFFFFF";
        QTest::newRow("width past eight digits") << 0x12u << 12 << "00000012";
    }
    void textoHex() {
        QFETCH(uint, valor);
        QFETCH(int, digitos);
        QFETCH(QString, mayusculas);
        QCOMPARE(TextoHex(valor, digitos), mayusculas);

        char texto[9] = {};
        const char* fin = EscribirHex(texto, valor, digitos, Letras::Minusculas);
        QCOMPARE(QString::fromLatin1(texto, fin - texto), mayusculas.toLower());
        QCOMPARE(texto[fin - texto], '\0'); // nothing written past the end it returns
    }

    // Bytes typed for the running program: what the terminal's Hex box and vireoctl send take.
    void leerBytesHex_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("spaces") << "72 0D" << true << QByteArray("\x72\x0d");
        QTest::newRow("commas and 0x") << "0x72,0X0d" << true << QByteArray("\x72\x0d");
        QTest::newRow("one digit, tabs, extra spaces")
            << " 1\t 2 ,, ff " << true << QByteArray("\x01\x02\xff");
        QTest::newRow("zero") << "00" << true << QByteArray(1, '\0');
        QTest::newRow("three digits") << "720" << false << QByteArray();
        QTest::newRow("not a digit") << "7g" << false << QByteArray();
        QTest::newRow("0x alone") << "0x" << false << QByteArray();
        QTest::newRow("empty") << "  " << false << QByteArray();
    }
    void leerBytesHex() {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QFETCH(QByteArray, bytes);
        const std::optional<QByteArray> leidos = LeerBytesHex(texto);
        QCOMPARE(leidos.has_value(), valido);
        if (valido) QCOMPARE(*leidos, bytes);
    }
};

QTEST_GUILESS_MAIN(TstHex)
#include "tst_hex.moc"
