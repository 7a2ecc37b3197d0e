// "Verificar": the user area read back from the board after a write and compared word by word
// with the program loaded, on the virtual board (which can be told to store a word wrongly).

#include "BoardOnPeer.h"
#include "memory/IntelHex.h"
#include "operations/TForm5.h"
#include "support/gui/FormFixture.h"
#include "views/VentanaVerificacion.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace vireo;
using namespace vireo::test;

namespace {

QString cell(QTableView* grid, int row, int column) {
    return grid->model()->index(row, column).data().toString();
}

// A short program opened as a HEX file: GOTO 0x5 and MOVLW 0x0F at 0x0004, and the last word of
// the user area; no other word is written, so no other word is compared.
void loadProgram(FormFixture& f) {
    blankAsAtStart(f.form());
    const QString path = f.dir.filePath(QStringLiteral("corto.hex"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(":0400080005280F3088\n:021FFE0034129B\n:00000001FF\n");
    file.close();
    f.form().TabSheet2->AbrirHex(path);
    QCOMPARE(f.form().TituloPrograma, TForm1::kPrefijoTitulo + path);
    QCOMPARE(cell(f.form().TabSheet2->SGProg1, 0, 1), QStringLiteral("2805"));
    f.dialogos.shown.clear();
}

} // namespace

class TestVerificar : public QObject {
    Q_OBJECT

private slots:
    void writtenProgramVerifies() {
        FormFixture f;
        BoardOnPeer board(f.peer);
        TForm1& form = f.form();
        loadProgram(f);
        form.TabSheet2->EProgClick();
        QVERIFY(f.dialogos.shown.isEmpty());
        QCOMPARE(board.board.programWord(0x0005), std::uint16_t(0x300F));
        // Words the program leaves out differ on the board and are not compared.
        board.board.setProgramWord(0x0100, 0x0000);
        form.PageControl1->setCurrentWidget(form.TabSheet1);
        QString caption;
        f.peer.written.clear();
        auto write = f.peer.onWrite;
        f.peer.onWrite = [&](std::uint8_t b, ScriptedPeer& p) {
            if (p.written.size() == 1) caption = form.Form5->windowTitle();
            write(b, p);
        };

        form.Verificar1->trigger();

        QCOMPARE(f.dialogos.shown, QStringList{QStringLiteral("mensaje:Verificación correcta")});
        QCOMPARE(f.peer.written.left(1), QByteArray("F")); // the program dump of LEER PROG
        QCOMPARE(caption, QStringLiteral("LEER MEMORIA PROG"));
        QVERIFY(!form.Form5->isVisible());
        QVERIFY(form.isEnabled());
        QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet2);
    }

    void wrongWordIsListed() {
        FormFixture f;
        BoardOnPeer board(f.peer);
        TForm1& form = f.form();
        loadProgram(f);
        board.board.faults().wrongWord = true;
        form.TabSheet2->EProgClick();
        const auto loaded = f.memoria.ImagenPrograma;
        // The board's other words, never written, must not count.
        board.board.setProgramWord(0x0200, 0x0000);
        QStringList row;
        QString summary;
        f.dialogos.alMostrarModal = [&](QDialog& window) {
            auto& v = static_cast<VentanaVerificacion&>(window);
            summary = v.Resumen->text();
            for (int r = 0; r < v.Modelo->rowCount(); ++r)
                for (int c = 0; c < v.Modelo->columnCount(); ++c)
                    row << v.Modelo->index(r, c).data().toString();
            return 0;
        };

        form.TabSheet2->VerificarProg->click();

        QCOMPARE(f.dialogos.shown, QStringList{QStringLiteral("modal:VentanaVerificacion")});
        QCOMPARE(summary, QStringLiteral("Verificación fallida: 1 de 3 palabras distintas"));
        QCOMPARE(row, (QStringList{"0004", "2805", "GOTO 0x5", "2804", "GOTO 0x4"}));
        // The page still shows, and ESCR PROG still sends, the program loaded, not the board's.
        QCOMPARE(f.memoria.ImagenPrograma, loaded);
        QCOMPARE(cell(form.TabSheet2->SGProg1, 0, 1), QStringLiteral("2805"));

        // Written again, the board holds the program: the fault acts once.
        f.dialogos.shown.clear();
        form.TabSheet2->EProgClick();
        form.TabSheet2->VerificarClick();
        QCOMPARE(f.dialogos.shown, QStringList{QStringLiteral("mensaje:Verificación correcta")});
    }

    void failedReadKeepsProgram() {
        FormFixture f;
        BoardOnPeer board(f.peer);
        TForm1& form = f.form();
        loadProgram(f);
        const auto loaded = f.memoria.ImagenPrograma;
        for (int a = 0x0004; a <= 0x0FFF; ++a)
            board.board.setProgramWord(a, 0x0123);
        board.board.faults().silenceAfter = 1 + 100;

        form.TabSheet2->VerificarClick();

        QCOMPARE(f.dialogos.shown,
                 QStringList{QStringLiteral(
                     "caja:ERROR:Fallo en Placa,no es posible realizar el Volcado")});
        QCOMPARE(f.memoria.ImagenPrograma, loaded);
        QVERIFY(!form.Form5->isVisible());
        QVERIFY(form.isEnabled());
    }

    void nothingLoadedReadsNothing() {
        FormFixture f;
        BoardOnPeer board(f.peer);
        blankAsAtStart(f.form()); // and no HEX file opened: the record table is empty

        f.form().TabSheet2->VerificarClick();

        QCOMPARE(f.dialogos.shown, QStringList{QStringLiteral(
                                       "mensaje:No hay ningún programa cargado que verificar")});
        QVERIFY(f.peer.written.isEmpty());
    }

    void enabledWithTheBoardCommands() {
        FormFixture f;
        TForm1& form = f.form();
        QCOMPARE(form.Verificar1->shortcut(), QKeySequence(Qt::Key_F7));
        form.HabilitarPlaca(false);
        QVERIFY(!form.Verificar1->isEnabled());
        QVERIFY(!form.TabSheet2->VerificarProg->isEnabled());
        form.HabilitarPlaca(true);
        QVERIFY(form.Verificar1->isEnabled());
        QVERIFY(form.TabSheet2->VerificarProg->isEnabled());
    }
};

QTEST_MAIN(TestVerificar)
#include "tst_verificar.moc"
