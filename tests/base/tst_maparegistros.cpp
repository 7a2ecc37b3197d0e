#include "base/MapaRegistros.h"

#include <QtTest>

using namespace vireo;

class TstMapaRegistros : public QObject {
    Q_OBJECT

private slots:
    void filaDeDireccion_data() {
        QTest::addColumn<int>("direccion");
        QTest::addColumn<int>("fila");
        auto fila = [](int direccion, int f) {
            QTest::addRow("%03x", direccion) << direccion << f;
        };
        fila(0x000, 1);
        fila(0x01F, 32);
        fila(0x080, 33);
        fila(0x08E, 47);
        fila(0x08F, -1);
        fila(0x090, -1);
        fila(0x091, 48);
        fila(0x094, 51);
        fila(0x095, -1);
        fila(0x098, 52);
        fila(0x09E, 54);
        fila(0x09F, 55);
        fila(0x100, 56);
        fila(0x105, -1);
        fila(0x106, 61);
        fila(0x107, -1);
        fila(0x10A, 62);
        fila(0x180, 68);
        fila(0x185, -1);
        fila(0x186, 73);
        fila(0x18A, 74);
        fila(0x18F, 79);
        // first general purpose register of each bank
        fila(0x020, -1);
        fila(0x0A0, -1);
        fila(0x110, -1);
        fila(0x190, -1);
        fila(-1, -1);
        fila(0x200, -1);
    }

    void filaDeDireccion() {
        QFETCH(int, direccion);
        QFETCH(int, fila);
        QCOMPARE(FilaDeDireccion(direccion), fila);
    }

    // The two maps are inverse over the whole panel: 79 rows, 79 distinct addresses.
    void mapasInversos() {
        QCOMPARE(DireccionDeFila(0), -1);
        QSet<int> direcciones;
        for (int fila = 1; fila < kFilasPanel; ++fila) {
            const int direccion = DireccionDeFila(fila);
            QVERIFY(direccion >= 0 && direccion < 0x200);
            QCOMPARE(FilaDeDireccion(direccion), fila);
            direcciones.insert(direccion);
        }
        QCOMPARE(direcciones.size(), 79);
        int conFila = 0;
        for (int direccion = 0; direccion < 0x200; ++direccion)
            conFila += FilaDeDireccion(direccion) >= 0;
        QCOMPARE(conFila, 79);
    }

    void filas_data() {
        QTest::addColumn<int>("fila");
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("header") << 0 << " Dir "
                                << " SFR ";
        QTest::newRow("first") << 1 << "00 h"
                               << "Ind.Addr";
        QTest::newRow("status") << 4 << "03 h"
                                << "STATUS";
        QTest::newRow("end of bank 0") << 32 << "1F h"
                                       << "ADCON0";
        QTest::newRow("start of bank 1") << 33 << "80 h"
                                         << "Ind.Addr";
        QTest::newRow("option") << 34 << "81 h"
                                << "OPTION_REG";
        QTest::newRow("pcon") << 47 << "8E h"
                              << "PCON";
        QTest::newRow("sspcon2") << 48 << "91 h"
                                 << "SSPCON2";
        QTest::newRow("adcon1") << 55 << "9F h"
                                << "ADCON1";
        QTest::newRow("start of bank 2") << 56 << "100 h"
                                         << "Ind.Addr";
        QTest::newRow("portb bank 2") << 61 << "106 h"
                                      << "PORTB";
        QTest::newRow("pclath bank 2") << 62 << "10A h"
                                       << "PCLATH";
        QTest::newRow("eeadrh") << 67 << "10F h"
                                << "EEADRH";
        QTest::newRow("trisb bank 3") << 73 << "186 h"
                                      << "TRISB";
        QTest::newRow("reserved 78") << 78 << "18E h"
                                     << "Reserved";
        QTest::newRow("reserved 79") << 79 << "18F h"
                                     << "Reserved";
        QTest::newRow("past the panel") << 80 << ""
                                        << "";
        QTest::newRow("negative") << -1 << ""
                                  << "";
    }

    void filas() {
        QFETCH(int, fila);
        QFETCH(QString, direccion);
        QFETCH(QString, nombre);
        QCOMPARE(TextoDireccionFila(fila), direccion);
        QCOMPARE(QString::fromLatin1(NombreDeFila(fila)), nombre);
    }

    void cabeceras() {
        QCOMPARE(TextoCabecera(0), QStringLiteral(" Dir "));
        QCOMPARE(TextoCabecera(1), QStringLiteral(" SFR "));
        QCOMPARE(TextoCabecera(2), QStringLiteral(" Valor  "));
        QCOMPARE(TextoCabecera(3), QString());
    }

    void textos() {
        QCOMPARE(DosDigitos("A"), QStringLiteral("0A"));
        QCOMPARE(DosDigitos("1F"), QStringLiteral("1F"));
        QCOMPARE(DosDigitos(""), QString());
        QCOMPARE(TextoByte(0), QStringLiteral("00"));
        QCOMPARE(TextoByte(0x0A), QStringLiteral("0A"));
        QCOMPARE(TextoByte(0xFF), QStringLiteral("FF"));
        QCOMPARE(TextoByte(0x1AB), QStringLiteral("AB"));
    }
};

QTEST_GUILESS_MAIN(TstMapaRegistros)
#include "tst_maparegistros.moc"
