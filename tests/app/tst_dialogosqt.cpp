// The program's file filters as Qt's file dialogs take them.

#include "app/DialogosQt.h"

#include <QtTest>

using namespace vireo;

class TestDialogosQt : public QObject {
    Q_OBJECT

private slots:
    void filtros_data();
    void filtros();
};

void TestDialogosQt::filtros_data() {
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("fuente") << QStringLiteral("Archivo fuente|*.asm|Todos los archivos|*.*")
                            << QStringList{"Archivo fuente (*.asm)", "Todos los archivos (*)"};
    QTest::newRow("hexadecimal") << QStringLiteral(
                                        "Archivo hexadecimal|*.hex|Todos los archivos|*.*")
                                 << QStringList{"Archivo hexadecimal (*.hex)",
                                                "Todos los archivos (*)"};
    QTest::newRow("varios patrones")
        << QStringLiteral("Ensamblador|*.asm;*.inc") << QStringList{"Ensamblador (*.asm *.inc)"};
    QTest::newRow("vacio") << QString() << QStringList{};
    QTest::newRow("descripcion sin patron") << QStringLiteral("Suelta") << QStringList{};
}

void TestDialogosQt::filtros() {
    QFETCH(QString, filtro);
    QFETCH(QStringList, esperado);
    QCOMPARE(FiltrosQt(filtro), esperado);
}

QTEST_GUILESS_MAIN(TestDialogosQt)
#include "tst_dialogosqt.moc"
