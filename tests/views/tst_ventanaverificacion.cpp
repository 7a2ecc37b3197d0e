// The "Verificación" window: its sentence, and one row a differing word with both words
// disassembled.
#include "views/VentanaVerificacion.h"

#include <QLabel>
#include <QTableView>
#include <QtTest>

using namespace vireo;

class TstVentanaVerificacion : public QObject {
    Q_OBJECT

private slots:
    void filas_data() {
        QTest::addColumn<int>("fila");
        QTest::addColumn<QStringList>("textos");
        QTest::newRow("primera") << 0 << QStringList{"0004", "3001", "MOVLW 0x1", "0000", "NOP"};
        QTest::newRow("última") << 1
                                << QStringList{"0FFF", "2805", "GOTO 0x5", "3FFF", "ADDLW 0xff"};
    }
    void filas() {
        VentanaVerificacion v;
        ResultadoVerificacion r;
        r.comparadas = 7;
        r.diferencias = {{0x0004, 0x3001, 0x0000}, {0x0FFF, 0x2805, 0x3FFF}};
        v.Mostrar(r);
        QCOMPARE(v.windowTitle(), QStringLiteral("Verificación"));
        QCOMPARE(v.Resumen->text(),
                 QStringLiteral("Verificación fallida: 2 de 7 palabras distintas"));
        QVERIFY(!v.Tabla->isHidden());
        QCOMPARE(v.Modelo->rowCount(), 2);
        QFETCH(int, fila);
        QFETCH(QStringList, textos);
        QStringList vistos;
        for (int c = 0; c < v.Modelo->columnCount(); ++c)
            vistos << v.Modelo->index(fila, c).data().toString();
        QCOMPARE(vistos, textos);
    }

    void cabeceras() {
        ModeloVerificacion m;
        QStringList textos;
        for (int c = 0; c < m.columnCount(); ++c)
            textos << m.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(textos, (QStringList{"Dirección", "Esperada", "Instrucción esperada", "Leída",
                                      "Instrucción leída"}));
    }

    // A second verification replaces the first; a correct one lists nothing.
    void correctaTrasFallida() {
        VentanaVerificacion v;
        ResultadoVerificacion fallida;
        fallida.comparadas = 1;
        fallida.diferencias = {{0x0010, 0x0001, 0x0002}};
        v.Mostrar(fallida);
        ResultadoVerificacion correcta;
        correcta.comparadas = 1;
        v.Mostrar(correcta);
        QCOMPARE(v.Resumen->text(), QStringLiteral("Verificación correcta"));
        QCOMPARE(v.Modelo->rowCount(), 0);
        QVERIFY(v.Tabla->isHidden());
    }
};

QTEST_MAIN(TstVentanaVerificacion)
#include "tst_ventanaverificacion.moc"
