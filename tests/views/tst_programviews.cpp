// The "Mem Programa" tab: grid shapes, blank fill, refresh from the image, fixed columns, the
// HEX load with each of its outcomes and the tool bar's open button.

#include "../operations/BoardOnPeer.h"
#include "support/gui/FormFixture.h"
#include "views/ModeloPrograma.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

using namespace vireo;
using namespace vireo::test;

namespace {

QString cell(QTableView* grid, int row, int column) {
    return grid->model()->index(row, column).data().toString();
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(text);
    return path;
}

// One record with the word 0x2805 at word address 0x0004, then the end record.
const QByteArray kGotoFile = ":020008000528C9\r\n:00000001FF\r\n";

// Boxes that fail while the reader reports a rejected record, as an unexpected failure would.
class ThrowingDialogos : public ScriptedDialogos {
public:
    void Mensaje(const QString& texto) override {
        ScriptedDialogos::Mensaje(texto);
        if (texto.startsWith(QStringLiteral("Error de Checksum")))
            throw std::runtime_error("box failed");
    }
};

struct ThrowingFixture {
    QTemporaryDir dir;
    ScriptedPeer peer;
    Memoria memoria;
    Canal canal{peer.factory()};
    ThrowingDialogos dialogos;
    Protocolo protocolo{canal, memoria, dialogos};
    Configuracion config;
    Contexto ctx{memoria, canal, protocolo, config, dialogos, [](int) {}};
    Aplicacion app{ctx};
    ThrowingFixture() { app.form1().DirectorioInicial = dir.path(); }
};

} // namespace

class TestProgramViews : public QObject {
    Q_OBJECT
private slots:
    void gridsHaveTheirShape();
    void blankFillShowsErasedWords();
    void fixedColumnsLabelEveryRow();
    void refreshShowsImageAndDisassembly();
    void refreshKeepsCurrentCell();
    void hexLoadShowsFileAndOpensPage();
    void hexLoadCancelledChangesNothing();
    void hexLoadOfMissingFileKeepsTableRecords();
    void hexLoadOfRejectedFileShowsTwoMessages();
    void hexLoadThatFailsUnexpectedlyIsReported();
    void openButtonDependsOnTab_data();
    void openButtonDependsOnTab();
};

void TestProgramViews::gridsHaveTheirShape() {
    FormFixture f;
    TForm1& form = f.form();
    QCOMPARE(form.TabSheet2->PageControl2->objectName(), QStringLiteral("PageControl2"));
    QCOMPARE(form.TabSheet2->PageControl2->count(), 2);
    QCOMPARE(form.TabSheet2->PageControl2->tabText(0), QStringLiteral("Hexadecimal"));
    QCOMPARE(form.TabSheet2->PageControl2->tabText(1), QStringLiteral("Nemónico"));
    QCOMPARE(form.TabSheet2->PageControl2->currentWidget(), form.TabSheet2->SGProg2);
    QCOMPARE(form.TabSheet2->LUsu->text(), QStringLiteral("LEER PROG"));
    QCOMPARE(form.TabSheet2->EProg->text(), QStringLiteral("ESCR PROG"));
    QVERIFY(form.TabSheet2->isAncestorOf(form.TabSheet2->LUsu));
    QVERIFY(form.TabSheet2->isAncestorOf(form.TabSheet2->SGProg1));

    QTableView* hex = form.TabSheet2->SGProg1;
    QCOMPARE(hex->objectName(), QStringLiteral("SGProg1"));
    QCOMPARE(hex->model()->columnCount(), 9);
    QCOMPARE(hex->model()->rowCount(), 512);
    for (int c = 0; c < 9; ++c)
        QCOMPARE(hex->columnWidth(c), 55);
    QCOMPARE(hex->rowHeight(0), 24);
    QCOMPARE(hex->rowHeight(511), 24);
    QCOMPARE(hex->font().pixelSize(), 15);
    QVERIFY(hex->showGrid());

    QTableView* nem = form.TabSheet2->SGProg2;
    QCOMPARE(nem->objectName(), QStringLiteral("SGProg2"));
    QCOMPARE(nem->model()->columnCount(), 5);
    QCOMPARE(nem->model()->rowCount(), 4092);
    const int widths[] = {64, 64, 70, 100, 120};
    for (int c = 0; c < 5; ++c)
        QCOMPARE(nem->columnWidth(c), widths[c]);
    QCOMPARE(nem->rowHeight(4091), 24);
    QCOMPARE(nem->font().pixelSize(), 16);
    QVERIFY(!nem->showGrid());

    for (QTableView* grid : {hex, nem}) {
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(grid->selectionMode(), QAbstractItemView::ContiguousSelection);
        QVERIFY(grid->horizontalHeader()->isHidden());
        QVERIFY(grid->verticalHeader()->isHidden());
        QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Fixed columns can be neither selected nor edited; the others selected only.
        QCOMPARE(grid->model()->flags(grid->model()->index(3, 0)), Qt::ItemIsEnabled);
        QCOMPARE(grid->model()->flags(grid->model()->index(3, 2)),
                 Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    QCOMPARE(nem->model()->flags(nem->model()->index(3, 1)), Qt::ItemIsEnabled);
}

void TestProgramViews::blankFillShowsErasedWords() {
    FormFixture f;
    TForm1& form = f.form();
    f.memoria.ImagenPrograma.fill(0x12);
    form.TabSheet2->MostrarPrograma();
    form.InicializarRejillas(512);
    for (int r = 0; r < 512; ++r)
        for (int c = 1; c <= 8; ++c)
            QCOMPARE(cell(form.TabSheet2->SGProg1, r, c), QStringLiteral("3FFF"));
    for (int r = 0; r < 4092; ++r) {
        QCOMPARE(cell(form.TabSheet2->SGProg2, r, 2), QStringLiteral("3FFF"));
        QCOMPARE(cell(form.TabSheet2->SGProg2, r, 3), QStringLiteral("ADDLW"));
        // The blank operand is upper case, unlike a disassembled erased word.
        QCOMPARE(cell(form.TabSheet2->SGProg2, r, 4), QStringLiteral("0xFF"));
    }
}

void TestProgramViews::fixedColumnsLabelEveryRow() {
    FormFixture f;
    TForm1& form = f.form();
    QCOMPARE(cell(form.TabSheet2->SGProg1, 0, 0), QStringLiteral("0004"));
    QCOMPARE(cell(form.TabSheet2->SGProg1, 1, 0), QStringLiteral("000C"));
    QCOMPARE(cell(form.TabSheet2->SGProg1, 511, 0), QStringLiteral("0FFC"));
    QCOMPARE(cell(form.TabSheet2->SGProg2, 0, 0), QStringLiteral("5"));
    QCOMPARE(cell(form.TabSheet2->SGProg2, 0, 1), QStringLiteral("0004"));
    QCOMPARE(cell(form.TabSheet2->SGProg2, 251, 1), QStringLiteral("00FF"));
    QCOMPARE(cell(form.TabSheet2->SGProg2, 4091, 0), QStringLiteral("4096"));
    QCOMPARE(cell(form.TabSheet2->SGProg2, 4091, 1), QStringLiteral("0FFF"));
}

void TestProgramViews::refreshShowsImageAndDisassembly() {
    FormFixture f;
    TForm1& form = f.form();
    blankAsAtStart(form);
    auto& image = f.memoria.ImagenPrograma;
    image[0] = 0x28; // GOTO 0x5 at 0x0004
    image[1] = 0x05;
    image[2] = 0x00; // 0x0004 + 1: NOP
    image[3] = 0x00;
    // Words 0x1000..0x1003 sit behind the user area, in the last row of the hexadecimal grid.
    for (int w = 0; w < 4; ++w) {
        image[std::size_t(8184 + 2 * w)] = std::uint8_t(0x10 + w);
        image[std::size_t(8185 + 2 * w)] = 0x0A;
    }
    form.TabSheet2->MostrarPrograma();

    QCOMPARE(cell(form.TabSheet2->SGProg1, 0, 1), QStringLiteral("2805"));
    QCOMPARE(cell(form.TabSheet2->SGProg1, 0, 2), QStringLiteral("0000"));
    QCOMPARE(cell(form.TabSheet2->SGProg1, 0, 3), QStringLiteral("3FFF"));
    QCOMPARE(cell(form.TabSheet2->SGProg1, 511, 4), QStringLiteral("3FFF"));
    QCOMPARE(cell(form.TabSheet2->SGProg1, 511, 5), QStringLiteral("100A"));
    QCOMPARE(cell(form.TabSheet2->SGProg1, 511, 8), QStringLiteral("130A"));

    QCOMPARE(cell(form.TabSheet2->SGProg2, 0, 2), QStringLiteral("2805"));
    QCOMPARE(cell(form.TabSheet2->SGProg2, 0, 3), QStringLiteral("GOTO"));
    QCOMPARE(cell(form.TabSheet2->SGProg2, 0, 4), QStringLiteral("0x5"));
    QCOMPARE(cell(form.TabSheet2->SGProg2, 1, 3), QStringLiteral("NOP"));
    QCOMPARE(cell(form.TabSheet2->SGProg2, 1, 4), QString());
    QCOMPARE(cell(form.TabSheet2->SGProg2, 2, 2), QStringLiteral("3FFF"));
    QCOMPARE(cell(form.TabSheet2->SGProg2, 2, 3), QStringLiteral("ADDLW"));
    QCOMPARE(cell(form.TabSheet2->SGProg2, 2, 4), QStringLiteral("0xff"));
    QCOMPARE(cell(form.TabSheet2->SGProg2, 4091, 2), QStringLiteral("3FFF"));
}

void TestProgramViews::refreshKeepsCurrentCell() {
    FormFixture f;
    TForm1& form = f.form();
    const QModelIndex current = form.TabSheet2->SGProg2->model()->index(100, 3);
    form.TabSheet2->SGProg2->setCurrentIndex(current);
    QSignalSpy reset(form.TabSheet2->SGProg2->model(), &QAbstractItemModel::modelReset);
    form.TabSheet2->MostrarPrograma();
    QCOMPARE(reset.count(), 0);
    QCOMPARE(form.TabSheet2->SGProg2->currentIndex(), current);
}

void TestProgramViews::hexLoadShowsFileAndOpensPage() {
    FormFixture f;
    TForm1& form = f.form();
    blankAsAtStart(form);
    const QString path = writeFile(f.dir, QStringLiteral("goto.hex"), kGotoFile);
    f.config.RutaHex = QStringLiteral("/previous/file.hex");
    f.dialogos.archivos.enqueue(path);
    QVERIFY(form.PageControl1->isHidden());

    form.TabSheet2->Abrirhex1Click();

    QCOMPARE(f.dialogos.shown, QStringList{QStringLiteral("abrir:Cargar")});
    const OpcionesArchivo& shownWith = f.dialogos.dialogosArchivo.first();
    QCOMPARE(shownWith.nombre, QStringLiteral("*.hex"));
    QCOMPARE(shownWith.extension, QStringLiteral("hex"));
    QCOMPARE(shownWith.filtro, QStringLiteral("Archivo hexadecimal|*.hex|Todos los archivos|*.*"));
    QCOMPARE(shownWith.directorio, QStringLiteral("/previous/file.hex"));

    QCOMPARE(f.config.RutaHex, path);
    QCOMPARE(form.windowTitle(), QStringLiteral("Vireo  -  ") + path);
    QCOMPARE(form.TituloPrograma, QStringLiteral("Vireo  -  ") + path);
    QVERIFY(!form.PageControl1->isHidden());
    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet2);
    QVERIFY(form.Guardar1->isEnabled());
    QVERIFY(form.ToolButton3->isEnabled());
    QVERIFY(form.Cerrar1->isEnabled());

    QCOMPARE(cell(form.TabSheet2->SGProg1, 0, 1), QStringLiteral("2805"));
    QCOMPARE(cell(form.TabSheet2->SGProg2, 0, 3), QStringLiteral("GOTO"));
    QCOMPARE(cell(form.TabSheet2->SGProg2, 0, 4), QStringLiteral("0x5"));
    QCOMPARE(cell(form.TabSheet2->SGProg2, 1, 4), QStringLiteral("0xff"));
}

void TestProgramViews::hexLoadCancelledChangesNothing() {
    FormFixture f;
    TForm1& form = f.form();
    blankAsAtStart(form);
    f.memoria.ImagenPrograma[1] = 0x00;
    form.TabSheet2->MostrarPrograma();
    const QString title = form.windowTitle();
    const QString rutaHex = f.config.RutaHex;

    form.TabSheet2->Abrirhex1Click(); // the script has no file: the dialog is cancelled

    QCOMPARE(f.dialogos.shown, QStringList{QStringLiteral("abrir:Cargar")});
    QCOMPARE(form.windowTitle(), title);
    QCOMPARE(f.config.RutaHex, rutaHex);
    QVERIFY(form.PageControl1->isHidden());
    QCOMPARE(cell(form.TabSheet2->SGProg1, 0, 1), QStringLiteral("3F00"));
}

void TestProgramViews::hexLoadOfMissingFileKeepsTableRecords() {
    FormFixture f;
    TForm1& form = f.form();
    blankAsAtStart(form);
    f.dialogos.archivos.enqueue(writeFile(f.dir, QStringLiteral("goto.hex"), kGotoFile));
    form.TabSheet2->Abrirhex1Click();
    f.memoria.ImagenPrograma[3] = 0x00; // a change the next load must wipe
    form.TabSheet2->MostrarPrograma();
    f.dialogos.shown.clear();

    const QString missing = f.dir.filePath(QStringLiteral("missing.hex"));
    f.dialogos.archivos.enqueue(missing);
    form.TabSheet2->Abrirhex1Click();

    QCOMPARE(f.dialogos.shown,
             (QStringList{QStringLiteral("abrir:Cargar"),
                          QStringLiteral("mensaje:Error en la carga del fichero .hex")}));
    // The caption and the setting name the chosen file all the same.
    QCOMPARE(f.config.RutaHex, missing);
    QCOMPARE(form.TituloPrograma, QStringLiteral("Vireo  -  ") + missing);
    // The records still in the table, over erased words.
    QCOMPARE(cell(form.TabSheet2->SGProg2, 0, 2), QStringLiteral("2805"));
    QCOMPARE(cell(form.TabSheet2->SGProg2, 1, 2), QStringLiteral("3FFF"));
}

void TestProgramViews::hexLoadOfRejectedFileShowsTwoMessages() {
    FormFixture f;
    TForm1& form = f.form();
    blankAsAtStart(form);
    f.dialogos.archivos.enqueue(writeFile(f.dir, QStringLiteral("goto.hex"), kGotoFile));
    form.TabSheet2->Abrirhex1Click();
    f.dialogos.shown.clear();

    f.dialogos.archivos.enqueue(
        writeFile(f.dir, QStringLiteral("bad.hex"), ":020008000528C8\r\n:00000001FF\r\n"));
    form.TabSheet2->Abrirhex1Click();

    QCOMPARE(f.dialogos.shown,
             (QStringList{QStringLiteral("abrir:Cargar"),
                          QStringLiteral("mensaje:Error de Checksum del formato IntelHex"),
                          QStringLiteral("mensaje:Error en la carga del fichero .hex")}));
    for (int r : {0, 1, 4091}) {
        QCOMPARE(cell(form.TabSheet2->SGProg2, r, 2), QStringLiteral("3FFF"));
        QCOMPARE(cell(form.TabSheet2->SGProg2, r, 4), QStringLiteral("0xff"));
    }
    QCOMPARE(cell(form.TabSheet2->SGProg1, 0, 1), QStringLiteral("3FFF"));
}

void TestProgramViews::hexLoadThatFailsUnexpectedlyIsReported() {
    ThrowingFixture f;
    TForm1& form = f.app.form1();
    blankAsAtStart(form);
    const QString path =
        writeFile(f.dir, QStringLiteral("bad.hex"), ":020008000528C8\r\n:00000001FF\r\n");
    f.dialogos.archivos.enqueue(path);

    form.TabSheet2->Abrirhex1Click();

    QCOMPARE(f.dialogos.shown,
             (QStringList{QStringLiteral("abrir:Cargar"),
                          QStringLiteral("mensaje:Error de Checksum del formato IntelHex"),
                          QStringLiteral("mensaje:No es posible cargar el archivo indicado")}));
    QCOMPARE(f.config.RutaHex, path);
    QCOMPARE(form.windowTitle(), QStringLiteral("Vireo  -  ") + path);
    // The window stays usable for the next load.
    f.dialogos.shown.clear();
    f.dialogos.archivos.enqueue(writeFile(f.dir, QStringLiteral("goto.hex"), kGotoFile));
    form.TabSheet2->Abrirhex1Click();
    QCOMPARE(f.dialogos.shown, QStringList{QStringLiteral("abrir:Cargar")});
    QCOMPARE(cell(form.TabSheet2->SGProg2, 0, 3), QStringLiteral("GOTO"));
}

void TestProgramViews::openButtonDependsOnTab_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("extension");
    QTest::newRow("EDITOR opens a source") << 0 << QStringLiteral("asm");
    QTest::newRow("Mem Programa opens a HEX file") << 1 << QStringLiteral("hex");
    QTest::newRow("Mem EEPROM opens a HEX file") << 2 << QStringLiteral("hex");
    QTest::newRow("Mem RAM opens a HEX file") << 3 << QStringLiteral("hex");
}

void TestProgramViews::openButtonDependsOnTab() {
    QFETCH(int, tab);
    QFETCH(QString, extension);
    FormFixture f;
    TForm1& form = f.form();
    QWidget* const sheets[] = {form.TabSheet1, form.TabSheet2, form.TabSheet3, form.TabSheet4};
    form.PageControl1->setCurrentWidget(sheets[tab]);
    form.ToolButton2->click();
    QCOMPARE(f.dialogos.dialogosArchivo.size(), 1);
    QCOMPARE(f.dialogos.dialogosArchivo.first().extension, extension);
}

QTEST_MAIN(TestProgramViews)
#include "tst_programviews.moc"
