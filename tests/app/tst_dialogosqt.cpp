// The program's file filters as Qt's file dialogs take them, and the keys going back to the
// window that had them once a box is closed.

#include "app/DialogosQt.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

using namespace vireo;

class TestDialogosQt : public QObject {
    Q_OBJECT

private slots:
    void filtros_data();
    void filtros();
    void cajaDevuelveLasTeclas_data();
    void cajaDevuelveLasTeclas();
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

// The number picks the branch of the switch in cajaDevuelveLasTeclas, so every kind of box is
// tried once.
void TestDialogosQt::cajaDevuelveLasTeclas_data() {
    QTest::addColumn<int>("caja");
    QTest::newRow("caja") << 0;
    QTest::newRow("mensaje") << 1;
    QTest::newRow("error") << 2;
    QTest::newRow("pregunta") << 3;
}

// The window must be shown and active before the box opens, so the final check proves the box gave
// the keys back to it.
void TestDialogosQt::cajaDevuelveLasTeclas() {
    QFETCH(int, caja);
    QWidget ventana;
    ventana.show();
    ventana.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ventana));

    // The user answers the box as soon as it is up.
    QTimer respuesta;
    // The box runs its own modal loop and would block the test, so this timer closes whatever
    // modal widget is up every 10 ms.
    respuesta.setInterval(10);
    connect(&respuesta, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    respuesta.start();
    DialogosQt dialogos;
    switch (caja) {
    case 0:
        dialogos.Caja(QStringLiteral("texto"), QStringLiteral("ERROR"));
        break;
    case 1:
        dialogos.Mensaje(QStringLiteral("texto"));
        break;
    case 2:
        dialogos.Error(QStringLiteral("texto"));
        break;
    default:
        // A question closed without choosing anything counts as Cancelar.
        QCOMPARE(dialogos.Pregunta(QStringLiteral("texto")), Respuesta::Cancelar);
        break;
    }
    // Stopped before the final check so it cannot close any later window.
    respuesta.stop();

    QVERIFY(QTest::qWaitForWindowActive(&ventana));
}

QTEST_MAIN(TestDialogosQt)
#include "tst_dialogosqt.moc"
