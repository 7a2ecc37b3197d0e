// The main window's frame (menus, tool bars, tabs, size) and the splash, about and manual
// windows.

#include "app/TAboutBox.h"
#include "app/TManualUsuario.h"
#include "app/TSplashScreen1.h"
#include "support/gui/FormFixture.h"

#include "boardwindow/OrdenPicPlaca.h"
#include "source/EditorCodigo.h"
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace vireo;
using namespace vireo::test;

// Qt Test class whose private slots run as tests; every checking slot builds its own FormFixture,
// so no window state carries over from one test to the next.
class TestVentanas : public QObject {
    Q_OBJECT

private slots:
    // menu_data feeds menu: Qt Test pairs them by the _data suffix and runs menu once for each row
    // the data slot adds.
    void menu_data();
    void menu();
    void ordenDeLosMenus();
    void botones_data();
    void botones();
    void pestanasYVentana();
    void splashMuestraLaVentanaUnaVez();
    void splashNoSeCierraPorElUsuario();
    void acercaDeEsModal();
    void acercaDeContenido();
    void manualSeOcultaYConservaPosicion();
    void manualContenido();
    void manualSoloSeCierraConSuBoton();
    void controlesSinEtiquetaTienenNombreAccesible_data();
    void controlesSinEtiquetaTienenNombreAccesible();
};

// Each row names a QAction by objectName and gives its expected caption, shortcut text and enabled
// state before the form is first shown.
void TestVentanas::menu_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("atajo");
    QTest::addColumn<bool>("habilitado");
    // A local unnamed struct keeps the table as plain C strings, which become QString only when
    // the rows are added below.
    const struct {
        const char* nombre;
        const char* texto;
        const char* atajo;
        bool habilitado;
    } filas[] = {
        {"Nuevo1", "&Nuevo", "", true},
        {"Abrir1", "Abrir .&asm", "", true},
        {"Abrirhex1", "Abrir .&hex", "", true},
        {"Cerrar1", "&Cerrar", "", false},
        {"Guardar1", "&Guardar", "Ctrl+G", false},
        {"Salir1", "&Salir", "Ctrl+S", true},
        {"Copiar1", "&Copiar", "Ctrl+C", true},
        {"Cortar1", "&Cortar", "Ctrl+X", true},
        {"Pegar1", "&Pegar", "Ctrl+V", true},
        {"SeleccionarTodo1", "&Seleccionar Todo", "", true},
        {"Buscar1", "&Buscar", "Ctrl+B", true},
        {"Reemplazar1", "&Reemplazar", "Ctrl+R", true},
        {"Sincronizar1", "Sincronizar", "F2", true},
        {"Programa1", "Programa", "", true},
        {"EEPROM1", "EEPROM", "", true},
        {"RAM1", "RAM", "", true},
        {"EscrRangoMemo1", "Escribir Rango Memo", "", false},
        {"Verificar1", "Verificar", "F7", true},
        {"Ensamblar1", "Ensamblar", "F8", false},
        {"TestCARD1", "Test_Tarj", "F3", true},
        {"CopiarPICTarjeta1", "Copiar PIC->Tarj", "F4", true},
        {"LeerTarjPIC1", "Leer Tarj->PIC", "F5", true},
        {"COMM11", "COMM 1", "Ctrl+1", true},
        {"COMM21", "COMM 2", "Ctrl+2", true},
        {"RutaMpasm1", "Ruta Ensamblador", "Ctrl+P", true},
        {"Ejecucin2", "Ejecución", "F9", true},
        {"Ejecucindesde1", "Ejecución desde", "Ctrl+F9", true},
        {"PlacaVirtual1", "Placa virtual", "", false}, // the scripted port is no virtual board
        {"Terminal1", "Terminal", "Ctrl+T", true},
        {"ManualdeUsuario1", "Manual de Usuario", "F1", true},
        {"AcercadeVireo1", "Acerca de Vireo", "F12", true},
        {"Leerbyte1", "Leer byte", "", true},
    };
    // The row tag is the object name, so a failure names the action; captions go through fromUtf8
    // because some carry accented letters, as in "Ejecución", while names and shortcuts are ASCII
    // and use fromLatin1.
    for (const auto& f : filas)
        QTest::newRow(f.nombre) << QString::fromLatin1(f.nombre) << QString::fromUtf8(f.texto)
                                << QString::fromLatin1(f.atajo) << f.habilitado;
}

// Each item before the first show: caption, shortcut, and whether it is enabled.
void TestVentanas::menu() {
    QFETCH(QString, nombre);
    QFETCH(QString, texto);
    QFETCH(QString, atajo);
    QFETCH(bool, habilitado);
    FormFixture fx;
    // findChild searches the form's whole object tree by objectName; a null result means no such
    // action exists, and QVERIFY ends that row.
    auto* a = fx.form().findChild<QAction*>(nombre);
    QVERIFY(a);
    QCOMPARE(a->text(), texto);
    // An empty atajo gives an empty QKeySequence, so rows with "" check that the action has no
    // shortcut at all.
    QCOMPARE(a->shortcut(), QKeySequence(atajo));
    QCOMPARE(a->isEnabled(), habilitado);
}

// Compares the menu bar's captions, then each menu's entries in order, so a moved, added or
// dropped item fails here.
void TestVentanas::ordenDeLosMenus() {
    FormFixture fx;
    TForm1& f = fx.form();
    QStringList barra;
    for (QAction* a : f.menuBar()->actions())
        barra << a->text();
    QCOMPARE(barra,
             (QStringList{"&Archivo", "&Edicion", "&Herramientas", QStringLiteral("Eje&cución"),
                          QStringLiteral("&Depuración"), "Ay&uda"}));
    // Builds one menu's comparable list: a separator becomes "-", an item that opens a submenu
    // becomes that submenu's objectName, any other item its own objectName; so Herramientas1 lists
    // LeerMemoria1 and Opciones1 by their submenu names.
    auto nombres = [](QMenu* m) {
        QStringList n;
        for (QAction* a : m->actions())
            n << (a->isSeparator() ? QStringLiteral("-")
                  : a->menu()      ? a->menu()->objectName()
                                   : a->objectName());
        return n;
    };
    QCOMPARE(nombres(f.Archivo1), (QStringList{"Nuevo1", "Abrir1", "Abrirhex1", "Ejemplos1",
                                               "Cerrar1", "Guardar1", "-", "Salir1"}));
    QCOMPARE(nombres(f.Edicion1), (QStringList{"Copiar1", "Cortar1", "Pegar1", "SeleccionarTodo1",
                                               "-", "Buscar1", "Reemplazar1"}));
    QCOMPARE(nombres(f.Herramientas1),
             (QStringList{"Sincronizar1", "LeerMemoria1", "EscrRangoMemo1", "Verificar1",
                          "Ensamblar1", "-", "TestCARD1", "CopiarPICTarjeta1", "LeerTarjPIC1", "-",
                          "Opciones1", "-", "ComprobarPractica1"}));
    QCOMPARE(nombres(f.LeerMemoria1), (QStringList{"Programa1", "EEPROM1", "RAM1"}));
    QCOMPARE(nombres(f.Opciones1), (QStringList{"CambiarPuerto1", "PicPlaca1", "RutaMpasm1"}));
    // The PIC model submenu is reached through f.PicPlaca rather than through a member of the form
    // itself.
    QCOMPARE(nombres(f.PicPlaca->PicPlaca1),
             (QStringList{"Pic16F873", "Pic16F874", "Pic16F876", "Pic16F877", "Pic16F873A",
                          "Pic16F874A", "Pic16F876A", "Pic16F877A"}));
    QCOMPARE(nombres(f.CambiarPuerto1),
             (QStringList{"COMM11", "COMM21", "PlacaVirtualPuerto1", "-", "ElegirPuerto1"}));
    QCOMPARE(nombres(f.Ejecucin1),
             (QStringList{"Ejecucin2", "Ejecucindesde1", "PlacaVirtual1", "Terminal1"}));
    QCOMPARE(nombres(f.Ayuda1), (QStringList{"ManualdeUsuario1", "GuiaVireo1", "AcercadeVireo1"}));
    QCOMPARE(f.LeerMemoria1->title(), QStringLiteral("Leer Memoria"));
    // The Leer Memoria submenu starts disabled as a whole through its menuAction, even though its
    // three items are enabled in menu_data.
    QVERIFY(!f.LeerMemoria1->menuAction()->isEnabled());
    QCOMPARE(f.CambiarPuerto1->title(), QStringLiteral("Cambiar Puerto"));
    QCOMPARE(f.Opciones1->title(), QStringLiteral("Opciones"));

    // The port items are one radio group.
    QVERIFY(f.COMM11->isChecked() && !f.COMM21->isChecked());
    // Checking the second port is enough: the first must drop its check with no further call.
    f.COMM21->setChecked(true);
    QVERIFY(!f.COMM11->isChecked());
}

// One row per tool bar; the four lists run in parallel index by index, with "-" standing for a
// separator in names and hints and true as its enabled value.
void TestVentanas::botones_data() {
    QTest::addColumn<QString>("barra");
    QTest::addColumn<QStringList>("nombres");
    QTest::addColumn<QStringList>("consejos");
    QTest::addColumn<QList<bool>>("habilitados");
    // In ToolBar2 only ToolButton3, the Guardar button, starts disabled, as Guardar1 does in
    // menu_data.
    QTest::newRow("ToolBar2") << QStringLiteral("ToolBar2")
                              << QStringList{"ToolButton4",  "ToolButton2", "ToolButton3", "-",
                                             "ToolButton6",  "ToolButton7", "ToolButton8", "-",
                                             "ToolButton10", "ToolButton11"}
                              << QStringList{"Nuevo",  "Abrir", "Guardar", "-",      "Copiar",
                                             "Cortar", "Pegar", "-",       "Buscar", "Reemplazar"}
                              << QList<bool>{true, true, false, true, true,
                                             true, true, true,  true, true};
    QTest::newRow("ToolBar3") << QStringLiteral("ToolBar3")
                              << QStringList{"ToolButton12", "ToolButton13", "ToolButton14", "-",
                                             "ToolButton16", "ToolButton17"}
                              << QStringList{"Testear tarjeta",   "Copiar PIC->Tarjeta",
                                             "Leer Tarjeta->PIC", "-",
                                             "Ejecucion(F9)",     QStringLiteral("Ejecución Desde")}
                              << QList<bool>{true, true, true, true, true, true};
}

// The visible buttons of each tool bar in order, with their hints, icons and start state.
void TestVentanas::botones() {
    QFETCH(QString, barra);
    QFETCH(QStringList, nombres);
    QFETCH(QStringList, consejos);
    QFETCH(QList<bool>, habilitados);
    FormFixture fx;
    auto* tb = fx.form().findChild<QToolBar*>(barra);
    QVERIFY(tb);
    QStringList vistos;
    QStringList vistosConsejos;
    QList<bool> vistosHabilitados;
    // Hidden actions are skipped, so the expected lists hold only what the user sees; separators
    // get placeholder entries so the three lists stay aligned.
    for (QAction* a : tb->actions()) {
        if (!a->isVisible()) continue;
        if (a->isSeparator()) {
            vistos << QStringLiteral("-");
            vistosConsejos << QStringLiteral("-");
            vistosHabilitados << true;
            continue;
        }
        // widgetForAction gives the widget the bar made for the action; the cast yields null for
        // anything but a QToolButton, and QVERIFY then ends the row.
        auto* b = qobject_cast<QToolButton*>(tb->widgetForAction(a));
        QVERIFY(b);
        // QVERIFY2 puts the button's objectName in the failure message, so a missing icon names
        // its button.
        QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
        vistos << b->objectName();
        vistosConsejos << b->toolTip();
        vistosHabilitados << b->isEnabled();
    }
    QCOMPARE(vistos, nombres);
    QCOMPARE(vistosConsejos, consejos);
    QCOMPARE(vistosHabilitados, habilitados);
}

// Checks the four tabs in order, the window title and the sync button's caption, then how the
// client area and that button behave once shown and resized.
void TestVentanas::pestanasYVentana() {
    FormFixture fx;
    TForm1& f = fx.form();
    QCOMPARE(f.PageControl1->count(), 4);
    const QList<QWidget*> hojas{f.TabSheet1, f.TabSheet2, f.TabSheet3, f.TabSheet4};
    const QStringList titulos{"EDITOR", "Mem Programa", "Mem EEPROM", "Mem RAM"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(f.PageControl1->widget(i), hojas[i]);
        QCOMPARE(f.PageControl1->tabText(i), titulos[i]);
    }
    // isVisibleTo(&f) is false, so the tab control starts hidden within the form.
    QVERIFY(!f.PageControl1->isVisibleTo(&f));
    QCOMPARE(f.windowTitle(), QStringLiteral("Vireo  -  "));
    QCOMPARE(f.BSincro->text(), QStringLiteral("Sincronizar PC-Placa"));

    // The client area between menu and status bar is at least the designed 650 x 414, and the
    // synchronise button sits at its top right corner however wide the window gets.
    f.show();
    // Sizes are read only after show(), when the layout has given the widgets real geometry.
    const QWidget* cliente = f.centralWidget();
    QVERIFY(cliente->width() >= 650);
    QVERIFY(cliente->height() >= 414);
    // Two widths, the current one and 1000, each with 100 more pixels of height; QTRY_COMPARE
    // waits until the client area follows the resize before the button is measured.
    for (int ancho : {f.width(), 1000}) {
        f.resize(ancho, f.height() + 100);
        QTRY_COMPARE(cliente->width(), f.width());
        // mapTo turns the button's origin into client coordinates, so its rectangle is in the same
        // frame as cliente->width().
        const QRect boton(f.BSincro->mapTo(cliente, QPoint(0, 0)), f.BSincro->size());
        QVERIFY(boton.right() <= cliente->width());
        // Together with the line above, the right edge must lie within 12 pixels of the client's
        // right side: at width 1000, anywhere from 988 to 1000; the top must be within 6 pixels.
        QVERIFY(boton.right() >= cliente->width() - 12);
        QVERIFY(boton.top() <= 6);
    }
}

// Follows the splash from construction through iniciar and two timer ticks; the second tick must
// change nothing.
void TestVentanas::splashMuestraLaVentanaUnaVez() {
    FormFixture fx;
    TSplashScreen1& s = fx.app.splash();
    QCOMPARE(s.size(), QSize(637, 306));
    QVERIFY(!s.Image1->pixmap().isNull());
    QVERIFY(s.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(s.windowFlags() & Qt::WindowStaysOnTopHint);
    // The timer is idle until iniciar, which starts the 2500 ms countdown checked below.
    QVERIFY(!s.Timer1->isActive());

    fx.app.iniciar();
    QVERIFY(s.isVisible());
    QVERIFY(!fx.form().isVisible());
    QVERIFY(s.Timer1->isActive());
    QCOMPARE(s.Timer1->interval(), 2500);

    // The timer slot is called directly instead of waiting; it stops the timer and shows the form,
    // whose first show hides the splash and runs the start-up handshake, seen as exactly one entry
    // in dialogos.shown.
    s.Timer1Timer();
    QVERIFY(!s.Timer1->isActive());
    QVERIFY(fx.form().isVisible());
    QVERIFY(!s.isVisible()); // the first show hid it
    // A copy of the list, so the second tick can be shown to add no dialog.
    const QStringList mostrados = fx.dialogos.shown;
    QCOMPARE(mostrados.size(), 1); // the start-up handshake ran, once

    // A repeated tick must neither rerun the handshake nor bring the splash back.
    s.Timer1Timer();
    QCOMPARE(fx.dialogos.shown, mostrados);
    QVERIFY(!s.isVisible());
}

// close() returning false means the close request was refused; only Cerrar hides the splash and
// emits cerrada, once.
void TestVentanas::splashNoSeCierraPorElUsuario() {
    FormFixture fx;
    TSplashScreen1& s = fx.app.splash();
    fx.app.iniciar();
    // The spy is made after iniciar, so it counts only what the close attempts below emit.
    QSignalSpy fin(&s, &TSplashScreen1::cerrada);

    // What a window manager's close key does.
    QVERIFY(!s.close());
    QVERIFY(s.isVisible());
    QCOMPARE(fin.count(), 0);

    s.Cerrar();
    QVERIFY(!s.isVisible());
    QCOMPARE(fin.count(), 1);
}

// The about box goes through the dialog service: the scripted service records "modal:AboutBox" and
// alMostrarModal stands in for the user, returning Accepted at once.
void TestVentanas::acercaDeEsModal() {
    FormFixture fx;
    TForm1& f = fx.form();
    QVERIFY(f.AboutBox);
    QString titulo;
    // The lambda captures titulo by reference to read the dialog's title while it is being shown.
    fx.dialogos.alMostrarModal = [&](QDialog& d) {
        titulo = d.windowTitle();
        return int(QDialog::Accepted);
    };

    f.AcercadeVireo1->trigger();

    QCOMPARE(fx.dialogos.shown, QStringList{QStringLiteral("modal:AboutBox")});
    QCOMPARE(titulo, QStringLiteral("About"));
}

// Checks the about box's fixed sizes, fonts and pictures, then its layout once shown, then that OK
// accepts and hides it.
void TestVentanas::acercaDeContenido() {
    FormFixture fx;
    TAboutBox& a = *fx.form().AboutBox;
    QCOMPARE(a.size(), QSize(271, 202));
    QCOMPARE(a.Panel1->size(), QSize(257, 153));
    QCOMPARE(a.ProductName->text(), QStringLiteral("Vireo"));
    QVERIFY(a.ProductName->font().bold());
    QCOMPARE(a.ProductName->font().pixelSize(), 16);
    QCOMPARE(a.Version->text(), QStringLiteral("1.00"));
    QCOMPARE(a.Version->font().pixelSize(), 13);
    QCOMPARE(a.Label2->text(), QStringLiteral(" Diciembre 2001"));
    QVERIFY(!a.Copyright->text().isEmpty() && !a.Comments->text().isEmpty());
    QCOMPARE(a.Image1->size(), QSize(65, 57));
    QVERIFY(a.Image1->hasScaledContents());
    // The icon pixmap is 32 x 32 while its label is 65 x 57; hasScaledContents stretches it to
    // fill the label.
    QCOMPARE(a.Image1->pixmap().size(), QSize(32, 32));
    QCOMPARE(a.Image2->pixmap().size(), QSize(50, 136));
    QVERIFY(a.OKButton->isDefault());
    QVERIFY(!(a.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(a.windowFlags() & Qt::WindowMaximizeButtonHint));

    // Every text is whole and clear of the upright picture.
    a.show();
    // Each label must be at least as wide as its size hint, so no text is clipped, and must end
    // left of Image2's x, the upright picture.
    for (QLabel* l : {a.ProductName, a.Version, a.Copyright, a.Comments, a.Label2}) {
        QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->objectName()));
        QVERIFY2(l->geometry().right() < a.Image2->x(), qPrintable(l->objectName()));
    }

    // OK, and Enter through the default button, close it with the result OK.
    a.OKButton->click();
    // Accepted after the click shows OK ends the dialog with accept, which also hides it.
    QCOMPARE(a.result(), int(QDialog::Accepted));
    QVERIFY(!a.isVisible());
}

// The manual is a modeless window that hides rather than closes, so its scroll position survives
// between openings.
void TestVentanas::manualSeOcultaYConservaPosicion() {
    FormFixture fx;
    TForm1& f = fx.form();
    // QPointer goes null if the object is deleted, so QVERIFY(m) after the button click proves the
    // window was hidden, not destroyed.
    QPointer<TManualUsuario> m = f.ManualUsuario;
    QVERIFY(m);
    f.show();

    f.ManualdeUsuario1->trigger();
    QVERIFY(m->isVisible());
    QVERIFY(!m->isModal());
    QVERIFY(f.isEnabled());
    // At most one entry: the start-up box may appear when the form is shown, but opening the
    // manual adds none.
    QVERIFY(fx.dialogos.shown.size() <= 1); // only the start-up box: the manual is no box

    QScrollBar* barra = m->RichEdit1->verticalScrollBar();
    // The text must be taller than its view for the test to mean anything; halfway is then a
    // position distinct from the top.
    QVERIFY(barra->maximum() > 0);
    barra->setValue(barra->maximum() / 2);
    const int posicion = barra->value();

    m->Button1->click();
    QVERIFY(m);
    QVERIFY(!m->isVisible());

    f.ManualdeUsuario1->trigger();
    QVERIFY(m->isVisible());
    QCOMPARE(barra->value(), posicion);
    // A trigger while visible must not reset the scroll or open a second window.
    f.ManualdeUsuario1->trigger(); // already shown: still one window, still there
    QVERIFY(m->isVisible());
    QCOMPARE(barra->value(), posicion);
}

// Escape on the text or on the window, and a close() request, all leave the manual open; only
// Button1 hides it.
void TestVentanas::manualSoloSeCierraConSuBoton() {
    FormFixture fx;
    TForm1& f = fx.form();
    TManualUsuario& m = *f.ManualUsuario;
    f.show();
    f.ManualdeUsuario1->trigger();
    // Key events need the window on screen; qWaitForWindowExposed waits for that and returns false
    // on timeout.
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    QTest::keyClick(m.RichEdit1, Qt::Key_Escape);
    QVERIFY(m.isVisible());
    QTest::keyClick(&m, Qt::Key_Escape);
    QVERIFY(m.isVisible());
    QVERIFY(!m.close());
    QVERIFY(m.isVisible());
    m.Button1->click();
    QVERIFY(!m.isVisible());
}

// A screen reader names every control that has no visible label of its own.
void TestVentanas::controlesSinEtiquetaTienenNombreAccesible_data() {
    // Each row pairs a control's objectName with the accessible name it must carry; the tool
    // buttons' names equal their tool tips in botones_data.
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("accesible");
    const std::pair<const char*, const char*> controles[] = {
        {"SGEprom", "Memoria EEPROM"},
        {"SGRam", "Memoria RAM"},
        {"SGSFR", "Registros especiales"},
        {"Edit1", "Registro W"},
        {"SGProg1", "Memoria de programa en hexadecimal"},
        {"SGProg2", "Memoria de programa en nemónicos"},
        {"Texto", "Texto fuente"},
        {"ToolButton4", "Nuevo"},
        {"ToolButton2", "Abrir"},
        {"ToolButton3", "Guardar"},
        {"ToolButton6", "Copiar"},
        {"ToolButton7", "Cortar"},
        {"ToolButton8", "Pegar"},
        {"ToolButton10", "Buscar"},
        {"ToolButton11", "Reemplazar"},
        {"ToolButton12", "Testear tarjeta"},
        {"ToolButton13", "Copiar PIC->Tarjeta"},
        {"ToolButton14", "Leer Tarjeta->PIC"},
        {"ToolButton16", "Ejecucion(F9)"},
        {"ToolButton17", "Ejecución Desde"},
    };
    // Structured binding unpacks each pair; the object name doubles as the row tag.
    for (const auto& [nombre, accesible] : controles)
        QTest::newRow(nombre) << QString::fromLatin1(nombre) << QString::fromUtf8(accesible);
}

void TestVentanas::controlesSinEtiquetaTienenNombreAccesible() {
    QFETCH(QString, nombre);
    FormFixture fx;
    auto* control = fx.form().findChild<QWidget*>(nombre);
    QVERIFY(control);
    // QTEST compares against the current row's "accesible" column with no QFETCH for it.
    QTEST(control->accessibleName(), "accesible");
}

// Checks the manual window's frame, then its text line by line, then that typing leaves the text
// unchanged.
void TestVentanas::manualContenido() {
    FormFixture fx;
    TManualUsuario& m = *fx.form().ManualUsuario;
    QCOMPARE(m.windowTitle(), QStringLiteral("Manual de Usuario"));
    QCOMPARE(m.size(), QSize(584, 409));
    // No close button in the title bar, leaving Button1 as the way out.
    QVERIFY(!(m.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(m.RichEdit1->isReadOnly());
    QCOMPARE(m.RichEdit1->size(), QSize(569, 345));
    QCOMPARE(m.Button1->text(), QStringLiteral("Aceptar"));
    QCOMPARE(m.Button1->size(), QSize(265, 25));

    const QStringList lineas = m.RichEdit1->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lineas.size(), 41);
    QCOMPARE(lineas[0], QStringLiteral("Manual de Usuario del Vireo 1.0."));
    QCOMPARE(lineas[1], QString(55, QLatin1Char('-')));
    QVERIFY(lineas[2].isEmpty());
    QVERIFY(lineas[39].isEmpty() && lineas[40].isEmpty());
    for (const QString& l : lineas)
        QVERIFY2(l.size() <= 114, qPrintable(l));
    const QStringList titulos{"1.- Introduccion.", "2.- Requisitos minimos.", "3.- Configuracion.",
                              "4.- Manejo del programa"};
    for (const QString& t : titulos) {
        // indexOf returns -1 for a missing heading; requiring i > 0 also keeps lineas[i - 1] in
        // range.
        const int i = int(lineas.indexOf(t));
        QVERIFY2(i > 0, qPrintable(t));
        QVERIFY2(lineas[i - 1].isEmpty(), qPrintable(t)); // one empty line before each section
    }
    // Matches lines that start with four spaces, an asterisk and a space, the bullet items; there
    // must be exactly three.
    QCOMPARE(lineas.filter(QRegularExpression(QStringLiteral("^    \\* "))).size(), 3);
    const QString texto = m.RichEdit1->toPlainText();
    for (const char* s :
         {"la placa xxx", "Herramientas->Puertos", "Herramientas->Ruta mpasm", "800x600"})
        QVERIFY2(texto.contains(QLatin1String(s)), s);
    // "Fichero->Nuevo" is split across a line break.
    QVERIFY(texto.contains(QStringLiteral("Fichero-\n>Nuevo")));

    // Typing does not change it.
    m.show();
    // The text gets focus so the typed keys reach it; read-only means the plain text must still
    // equal texto.
    m.RichEdit1->setFocus();
    QTest::keyClicks(m.RichEdit1, QStringLiteral("xyz"));
    QCOMPARE(m.RichEdit1->toPlainText(), texto);
}

// QTEST_MAIN makes the application object and runs every private slot; the moc include supplies
// the meta-object code for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(TestVentanas)
#include "tst_ventanas.moc"
