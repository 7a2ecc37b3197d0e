// The assembler run with gpasm and with a stand-in program, its error window, and the assembler
// path dialog.
#include "FuenteUtil.h"
#include "memory/IntelHex.h"
#include "source/ListaMensajes.h"
#include "source/TForm3.h"
#include "source/TForm6.h"
#include "support/core/RecordingAvisos.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vireo;
using namespace vireo::test;

namespace {

// What the message names: on Windows Microchip's assembler always, elsewhere the program
// configured.
QString NoSeEncuentra([[maybe_unused]] const QString& nombre) {
#ifdef Q_OS_WIN
    return QStringLiteral("mensaje:No se encuentra el fichero MpasmWin.exe");
#else
    return QStringLiteral("mensaje:No se encuentra el fichero ") + nombre;
#endif
}

// A stand-in assembler that records its arguments and its current directory, one a line, and
// leaves an error file beside the source it was given.
QString crearEnsambladorFalso(const QString& carpeta) {
    const QString ruta = carpeta + QStringLiteral("/ensamblador-falso");
    escribirBytes(
        ruta, "#!/bin/sh\n"
              "pwd > \"$(dirname \"$0\")/registro.txt\"\n"
              "printf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/registro.txt\"\n"
              "for f in \"$@\"; do printf 'Error[999] en %s\\n' \"$f\" > \"${f%.*}.err\"; done\n");
    QFile::setPermissions(ruta,
                          QFile::permissions(ruta) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return ruta;
}

// A project whose source, a copy of the data file, lives at nombre inside the fixture's folder.
QString proyectoEn(FormFixture& fx, const QString& dato, const QString& nombre) {
    const QString ruta = fx.dir.filePath(nombre);
    QDir().mkpath(QFileInfo(ruta).path());
    escribirBytes(ruta, leerBytes(datos(dato)));
    abrirFuente(fx, ruta);
    fx.dialogos.shown.clear();
    return ruta;
}

} // namespace

class TstEnsamblador : public QObject {
    Q_OBJECT

    QString directorioInicial_;

private slots:
    void initTestCase() { directorioInicial_ = QDir::currentPath(); }
    // A run leaves the assembler's folder current; each test starts from the same place.
    void cleanup() { QDir::setCurrent(directorioInicial_); }

    void gpasmEnsamblaUnFuenteCorrecto_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("sencillo") << QStringLiteral("led.asm");
        QTest::newRow("blancos, comillas y punto y coma")
            << QStringLiteral("mis proyectos/led \"uno\"; touch HECHO 'dos'.asm");
    }

    void gpasmEnsamblaUnFuenteCorrecto() {
        if (QStandardPaths::findExecutable(QStringLiteral("gpasm")).isEmpty())
            QSKIP("gpasm (gputils) is not installed");
        QFETCH(QString, nombre);
        FormFixture fx;
        const QString fuente = proyectoEn(fx, QStringLiteral("led.asm"), nombre);
        QString memo;
        fx.dialogos.alMostrarModal = [&](QDialog& v) {
            memo = static_cast<TForm6&>(v).Memo1->toPlainText();
            return 0;
        };
        fx.form().TabSheet1->EnsamblarClick();
        QCOMPARE(fx.dialogos.shown, QStringList{QStringLiteral("modal:Form6")});
        QCOMPARE(fx.form().TabSheet1->Form6->windowTitle(),
                 QStringLiteral("Se han detectado errores..."));
        QCOMPARE(memo, QString()); // gpasm leaves an empty error file when all went well
        QVERIFY(!QFile::exists(QStringLiteral("HECHO")));
        QVERIFY(!QFile::exists(fx.dir.filePath(QStringLiteral("HECHO"))));

        // The 8-bit merged HEX file beside the source is what "Abrir .hex" reads.
        const QString hex = QFileInfo(fuente).path() + u'/' + QFileInfo(fuente).completeBaseName() +
                            QStringLiteral(".hex");
        QVERIFY(leerBytes(hex).startsWith(":080008008316860183125530B6"));
        // ... and what the program page now holds, as after "Abrir .hex", ready for ESCR PROG.
        TForm1& f = fx.form();
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet2);
        QCOMPARE(fx.ctx.config.RutaHex, hex);
        QCOMPARE(f.TituloPrograma, TForm1::kPrefijoTitulo + hex);
        QCOMPARE(fx.memoria.ImagenPrograma[0], std::uint8_t(0x16)); // 0x0004: BSF STATUS, RP0
        QCOMPARE(fx.memoria.ImagenPrograma[1], std::uint8_t(0x83));
        RecordingAvisos avisos;
        Memoria memoria;
        QCOMPARE(CargarHex(memoria, hex, avisos), 1);
        QVERIFY(avisos.shown.isEmpty());
    }

    void gpasmConErroresLosMuestra() {
        if (QStandardPaths::findExecutable(QStringLiteral("gpasm")).isEmpty())
            QSKIP("gpasm (gputils) is not installed");
        FormFixture fx;
        const QString fuente =
            proyectoEn(fx, QStringLiteral("errores.asm"), QStringLiteral("errores.asm"));
        const QString rutaHex = fx.ctx.config.RutaHex;
        QString recuento;
        QStringList lineas;
        fx.dialogos.alMostrarModal = [&](QDialog& v) {
            auto& errores = static_cast<TForm6&>(v);
            recuento = errores.Mensajes->Recuento->text();
            for (int i = 0; i < errores.Mensajes->Modelo->rowCount(); ++i)
                lineas << errores.Mensajes->Modelo->index(i).data().toString();
            return 0;
        };
        fx.form().TabSheet1->EnsamblarClick();
        QCOMPARE(fx.dialogos.shown, QStringList{QStringLiteral("modal:Form6")});
        const QString memo = fx.form().TabSheet1->Form6->Memo1->toPlainText();
        QVERIFY2(memo.contains(QStringLiteral("Error[128]   ") + fuente +
                               QStringLiteral(" 3 : Missing argument(s).")),
                 qPrintable(memo));
        QVERIFY(memo.contains(QStringLiteral("Unknown opcode: \"saltar\"")));
        QCOMPARE(recuento, QStringLiteral("2 errores, 0 avisos, 0 mensajes"));
        QCOMPARE(lineas.value(0), QStringLiteral("Línea 3: Error[128] Missing argument(s)."));
        // Nothing is loaded into the program page when the source has errors.
        QCOMPARE(fx.ctx.config.RutaHex, rutaHex);
        QCOMPARE(fx.form().PageControl1->currentWidget(), fx.form().TabSheet1);
    }

    // A double click on a message (or Enter) closes the window and selects the line it names,
    // with the keyboard in the editor, whichever page was in front.
    void unMensajeLlevaASuLinea_data() {
        QTest::addColumn<bool>("dobleClic");
        QTest::newRow("doble clic") << true;
        QTest::newRow("Intro") << false;
    }

    void unMensajeLlevaASuLinea() {
        if (QStandardPaths::findExecutable(QStringLiteral("gpasm")).isEmpty())
            QSKIP("gpasm (gputils) is not installed");
        QFETCH(bool, dobleClic);
        FormFixture fx;
        proyectoEn(fx, QStringLiteral("errores.asm"), QStringLiteral("errores.asm"));
        TForm1& f = fx.form();
        f.show();
        f.PageControl1->setCurrentWidget(f.TabSheet3);
        fx.dialogos.alMostrarModal = [&](QDialog& v) {
            auto& errores = static_cast<TForm6&>(v);
            errores.show();
            QListView* lista = errores.Mensajes->Lista;
            const QModelIndex segundo = errores.Mensajes->Modelo->index(1);
            if (dobleClic) {
                const QPoint centro = lista->visualRect(segundo).center();
                QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, centro);
                QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, centro);
            } else {
                lista->setCurrentIndex(segundo);
                QTest::keyClick(lista, Qt::Key_Return);
            }
            return errores.result();
        };
        f.TabSheet1->EnsamblarClick();
        QVERIFY(!f.TabSheet1->Form6->isVisible());
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet1);
        QCOMPARE(f.TabSheet1->Texto->lineaActual(), 4);
        QCOMPARE(f.TabSheet1->Texto->textCursor().selectedText(), QStringLiteral("\tsaltar bucle"));
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(QApplication::focusWidget(), f.TabSheet1->Texto);
        QCOMPARE(f.PosicionCursor->text(), QStringLiteral("Línea 4, columna 14"));
    }

    // An error in an included file beside the source: the include is found there (gpasm runs in
    // the assembler's folder), and its message says whose it is and takes nobody anywhere.
    void mensajeDeUnInclude() {
        if (QStandardPaths::findExecutable(QStringLiteral("gpasm")).isEmpty())
            QSKIP("gpasm (gputils) is not installed");
        FormFixture fx;
        QTemporaryDir herramientas;
        fx.ctx.config.RutaEnsamblador = herramientas.path();
        escribirBytes(fx.dir.filePath(QStringLiteral("mio.inc")), "X equ 3\n\tbogus 1\n");
        escribirBytes(fx.dir.filePath(QStringLiteral("principal.asm")),
                      "\tlist p=16f877\n\t#include \"mio.inc\"\n\torg 0x0004\n\tmovlw X\n\tend\n");
        abrirFuente(fx, fx.dir.filePath(QStringLiteral("principal.asm")));
        fx.dialogos.shown.clear();
        TForm1& f = fx.form();
        f.TabSheet1->Texto->IrALinea(1);
        QStringList lineas;
        fx.dialogos.alMostrarModal = [&](QDialog& v) {
            auto& errores = static_cast<TForm6&>(v);
            for (int i = 0; i < errores.Mensajes->Modelo->rowCount(); ++i)
                lineas << errores.Mensajes->Modelo->index(i).data().toString();
            emit errores.Mensajes->Lista->activated(errores.Mensajes->Modelo->index(0));
            return errores.result();
        };
        f.TabSheet1->EnsamblarClick();
        QCOMPARE(lineas, QStringList{QStringLiteral(
                             "mio.inc, línea 2 (otro fichero): Error[181] Unknown opcode: "
                             "\"bogus\"")});
        QVERIFY(!f.TabSheet1->Form6->destino());
        QCOMPARE(f.TabSheet1->Texto->lineaActual(), 1);
    }

    void programaYArgumentos() {
        FormFixture fx;
        QTemporaryDir herramientas;
        crearEnsambladorFalso(herramientas.path());
        fx.ctx.config.RutaEnsamblador = herramientas.path();
        fx.ctx.config.NombreEnsamblador = QStringLiteral("ensamblador-falso"); // not on PATH
        const QString fuente =
            proyectoEn(fx, QStringLiteral("led.asm"), QStringLiteral("a b/\"c\";d.asm"));
        fx.form().TabSheet1->Ensamblar1Click();
        const QStringList registro =
            QString::fromUtf8(leerBytes(herramientas.filePath(QStringLiteral("registro.txt"))))
                .split(u'\n');
        // Run in the assembler's folder, with the source's full path as its one argument.
        QCOMPARE(registro.value(0), herramientas.path());
        QCOMPARE(registro.mid(1), (QStringList{fuente, QString()}));
        QCOMPARE(QDir::currentPath(), herramientas.path());
        QCOMPARE(fx.dialogos.shown, QStringList{QStringLiteral("modal:Form6")});
        QCOMPARE(fx.form().TabSheet1->Form6->Memo1->toPlainText(),
                 QStringLiteral("Error[999] en ") + fuente + u'\n');
    }

    void ensambladorQueFalta_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("nombrado"); // what the message calls it
        QTest::newRow("vacio") << QString() << QStringLiteral("del ensamblador");
        QTest::newRow("no existe") << QStringLiteral("no-existe-ensamblador-vireo")
                                   << QStringLiteral("no-existe-ensamblador-vireo");
        QTest::newRow("valor de Windows")
            << QStringLiteral("//Mpasmwin.exe") << QStringLiteral("Mpasmwin.exe");
        QTest::newRow("no ejecutable") << QStringLiteral("led.asm") << QStringLiteral("led.asm");
        QTest::newRow("ruta") << QStringLiteral("/no/hay/gpasm") << QStringLiteral("gpasm");
    }

    void ensambladorQueFalta() {
        FormFixture fx;
        const QString fuente = proyectoEn(fx, QStringLiteral("led.asm"), QStringLiteral("led.asm"));
        escribirBytes(fx.dir.filePath(QStringLiteral("led.err")), "antiguo");
        fx.ctx.config.RutaEnsamblador = fx.dir.path();
        QFETCH(QString, nombre);
        fx.ctx.config.NombreEnsamblador = nombre;
        fx.form().TabSheet1->EjecutarEnsamblador();
        QFETCH(QString, nombrado);
        QCOMPARE(fx.dialogos.shown, QStringList{NoSeEncuentra(nombrado)});
    }

    void sinFicheroDeErroresNoMuestraNada() {
        FormFixture fx;
        QTemporaryDir herramientas;
        escribirBytes(herramientas.filePath(QStringLiteral("callado")), "#!/bin/sh\nexit 3\n");
        QFile::setPermissions(herramientas.filePath(QStringLiteral("callado")),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        fx.ctx.config.RutaEnsamblador = herramientas.path();
        fx.ctx.config.NombreEnsamblador = QStringLiteral("callado");
        proyectoEn(fx, QStringLiteral("led.asm"), QStringLiteral("led.asm"));
        fx.form().TabSheet1->EjecutarEnsamblador();
        QVERIFY(fx.dialogos.shown.isEmpty());
    }

    // An assembler that ends without errors but writes no program this time: the program of an
    // earlier run beside the source is not loaded as this run's.
    void sinHexNuevoNoCargaElAnterior() {
        FormFixture fx;
        QTemporaryDir herramientas;
        const QString programa = herramientas.filePath(QStringLiteral("sin-hex"));
        escribirBytes(programa, "#!/bin/sh\nfor f in \"$@\"; do : > \"${f%.*}.err\"; done\n");
        QFile::setPermissions(programa, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        fx.ctx.config.RutaEnsamblador = herramientas.path();
        fx.ctx.config.NombreEnsamblador = QStringLiteral("sin-hex");
        proyectoEn(fx, QStringLiteral("led.asm"), QStringLiteral("led.asm"));
        const QString viejo = fx.dir.filePath(QStringLiteral("led.hex"));
        escribirBytes(viejo, ":020008000130C5\n:00000001FF\n");
        fx.dialogos.alMostrarModal = [](QDialog&) { return 0; };
        fx.form().TabSheet1->EjecutarEnsamblador();
        QCOMPARE(fx.dialogos.shown, QStringList{QStringLiteral("modal:Form6")});
        TForm1& f = fx.form();
        QVERIFY(f.PageControl1->currentWidget() != f.TabSheet2);
        QVERIFY(fx.ctx.config.RutaHex != viejo);
        QCOMPARE(fx.memoria.ImagenPrograma[0], std::uint8_t(0x3F)); // still erased
        QVERIFY(!QFile::exists(viejo));
    }

    // An error file left by an earlier run is never shown as this run's, and an assembler that
    // crashed or was killed is told as such.
    void finDelEnsamblador_data() {
        QTest::addColumn<QByteArray>("guion");
        QTest::addColumn<QStringList>("mostrado");
        QTest::newRow("muerto por una senal")
            << QByteArray("#!/bin/sh\nkill -9 $$\n")
            << QStringList{QStringLiteral("mensaje:El ensamblador no terminó normalmente")};
        QTest::newRow("termina sin dejar errores")
            << QByteArray("#!/bin/sh\nexit 1\n") << QStringList{};
    }

    void finDelEnsamblador() {
        QFETCH(QByteArray, guion);
        FormFixture fx;
        QTemporaryDir herramientas;
        const QString programa = herramientas.filePath(QStringLiteral("ensamblador"));
        escribirBytes(programa, guion);
        QFile::setPermissions(programa, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        fx.ctx.config.RutaEnsamblador = herramientas.path();
        fx.ctx.config.NombreEnsamblador = QStringLiteral("ensamblador");
        proyectoEn(fx, QStringLiteral("led.asm"), QStringLiteral("led.asm"));
        const QString viejo = fx.dir.filePath(QStringLiteral("led.err"));
        escribirBytes(viejo, "Error[113] de la vez anterior\n");
        fx.form().TabSheet1->EjecutarEnsamblador();
        QTEST(fx.dialogos.shown, "mostrado");
        QVERIFY(!QFile::exists(viejo));
    }

    void guardaAntesDeEnsamblarSinTocarTitulos() {
        FormFixture fx;
        QTemporaryDir herramientas;
        crearEnsambladorFalso(herramientas.path());
        fx.ctx.config.RutaEnsamblador = herramientas.path();
        fx.ctx.config.NombreEnsamblador = QStringLiteral("ensamblador-falso");
        const QString fuente = proyectoEn(fx, QStringLiteral("led.asm"), QStringLiteral("led.asm"));
        const QByteArray cfg = leerBytes(fx.dir.filePath(QStringLiteral("vireo.cfg")));
        fx.form().TabSheet1->Texto->appendPlainText(QStringLiteral("; nuevo"));
        fx.dialogos.alMostrarModal = [](QDialog&) { return 0; };
        fx.form().TabSheet1->EnsamblarClick();
        QVERIFY(leerBytes(fuente).endsWith("\r\n; nuevo"));
        QCOMPARE(fx.form().TituloEditor, TForm1::kPrefijoTitulo + fuente);
        QCOMPARE(fx.ctx.config.RutaAsm, fuente);
        QCOMPARE(leerBytes(fx.dir.filePath(QStringLiteral("vireo.cfg"))), cfg);

        // A second run replaces the window's text.
        fx.form().TabSheet1->Texto->setPlainText(QStringLiteral("; otro"));
        fx.form().TabSheet1->Form6->Memo1->setPlainText(QStringLiteral("viejo"));
        fx.form().TabSheet1->EnsamblarClick();
        QCOMPARE(fx.form().TabSheet1->Form6->Memo1->toPlainText(),
                 QStringLiteral("Error[999] en ") + fuente + u'\n');
    }

    void guardadoPrevioFallidoSigueAdelante() {
        FormFixture fx;
        QTemporaryDir herramientas;
        crearEnsambladorFalso(herramientas.path());
        fx.ctx.config.RutaEnsamblador = herramientas.path();
        fx.ctx.config.NombreEnsamblador = QStringLiteral("ensamblador-falso");
        proyectoEn(fx, QStringLiteral("led.asm"), QStringLiteral("led.asm"));
        // A source path whose folder is gone: the save fails, the assembler runs all the same.
        fx.form().TituloEditor =
            TForm1::kPrefijoTitulo + fx.dir.filePath(QStringLiteral("no/hay/led.asm"));
        fx.form().TabSheet1->EnsamblarClick();
        QCOMPARE(fx.dialogos.shown.value(0),
                 QStringLiteral("mensaje:Error en guardado previo a la compilacion"));
        QVERIFY(leerBytes(herramientas.filePath(QStringLiteral("registro.txt")))
                    .contains(fx.dir.filePath(QStringLiteral("no/hay/led.asm")).toUtf8()));
    }

    // ---- The assembler path dialog ----

    void dialogoDeRuta() {
        FormFixture fx;
        QTemporaryDir herramientas;
        crearEnsambladorFalso(herramientas.path());
        escribirBytes(herramientas.filePath(QStringLiteral("notas.txt")), "x");
        QDir(herramientas.path()).mkdir(QStringLiteral("sub"));
        TForm3& d = *fx.form().Form3;
#ifdef Q_OS_WIN
        QCOMPARE(d.windowTitle(), QStringLiteral("Ruta Ensamblador(Mpasmwin)"));
#else
        QCOMPARE(d.windowTitle(), QStringLiteral("Ruta Ensamblador(gpasm)"));
#endif
        QVERIFY(!d.Button1->isEnabled());

        fx.form().RutaMpasm1Click();
        QVERIFY(d.isVisible());
        QVERIFY(!fx.form().isEnabled());
        QVERIFY(d.CambiarDirectorio(herramientas.path()));
        QCOMPARE(d.EtikRuta->text(), herramientas.path());
        // Only the programs are listed; the folder appears in the directory list.
        QCOMPARE(d.FileListBox1->count(), 1);
        QCOMPARE(d.FileListBox1->item(0)->text(), QStringLiteral("ensamblador-falso"));
        QVERIFY(
            !d.DirectoryListBox1->findItems(QStringLiteral("sub"), Qt::MatchEndsWith).isEmpty());

        d.FileListBox1->setCurrentRow(0);
        QCOMPARE(d.EtikRuta->text(), herramientas.filePath(QStringLiteral("ensamblador-falso")));
        QVERIFY(d.Button1->isEnabled());
        d.Button1->click();
        QVERIFY(!d.isVisible());
        QVERIFY(fx.form().isEnabled());
        QCOMPARE(fx.ctx.config.NombreEnsamblador, QStringLiteral("ensamblador-falso"));
        QCOMPARE(fx.ctx.config.RutaEnsamblador, herramientas.path());
#ifndef Q_OS_WIN
        QCOMPARE(d.windowTitle(), QStringLiteral("Ruta Ensamblador(ensamblador-falso)"));
#endif
        const QList<QByteArray> lineas =
            leerBytes(fx.dir.filePath(QStringLiteral("vireo.cfg"))).split('\n');
        QCOMPARE(lineas.value(1), herramientas.path().toUtf8());
        QCOMPARE(lineas.value(2), QByteArray("ensamblador-falso"));

        // The chosen program is then the one a run starts.
        proyectoEn(fx, QStringLiteral("led.asm"), QStringLiteral("led.asm"));
        fx.form().TabSheet1->EnsamblarClick();
        QVERIFY(QFile::exists(herramientas.filePath(QStringLiteral("registro.txt"))));
    }

    void aceptarTrasCambiarDeCarpetaGuardaNombreVacio() {
        FormFixture fx;
        QTemporaryDir herramientas;
        crearEnsambladorFalso(herramientas.path());
        QDir(herramientas.path()).mkdir(QStringLiteral("sub"));
        TForm3& d = *fx.form().Form3;
        fx.form().RutaMpasm1Click();
        QVERIFY(d.CambiarDirectorio(herramientas.path()));
        d.FileListBox1->setCurrentRow(0);
        QListWidgetItem* sub =
            d.DirectoryListBox1->findItems(QStringLiteral("sub"), Qt::MatchEndsWith).value(0);
        QVERIFY(sub);
        emit d.DirectoryListBox1->itemActivated(sub);
        QCOMPARE(d.Directorio(), herramientas.filePath(QStringLiteral("sub")));
        QCOMPARE(d.FileListBox1->count(), 0);
        QVERIFY(d.Button1->isEnabled());
        d.Button1Click();
        QCOMPARE(fx.ctx.config.NombreEnsamblador, QString());
        QCOMPARE(fx.ctx.config.RutaEnsamblador, herramientas.filePath(QStringLiteral("sub")));
        QCOMPARE(leerBytes(fx.dir.filePath(QStringLiteral("vireo.cfg"))).split('\n').value(2),
                 QByteArray());
    }

    void cancelarYEscapeNoCambianNada_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancelar") << false;
        QTest::newRow("Esc") << true;
    }

    void cancelarYEscapeNoCambianNada() {
        QFETCH(bool, escape);
        FormFixture fx;
        QTemporaryDir herramientas;
        crearEnsambladorFalso(herramientas.path());
        TForm3& d = *fx.form().Form3;
        fx.form().RutaMpasm1Click();
        QVERIFY(d.CambiarDirectorio(herramientas.path()));
        d.FileListBox1->setCurrentRow(0);
        if (escape)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.Button2->click();
        QVERIFY(!d.isVisible());
        QVERIFY(fx.form().isEnabled());
        QCOMPARE(fx.ctx.config.NombreEnsamblador, QStringLiteral("gpasm"));
        QVERIFY(!QFile::exists(fx.dir.filePath(QStringLiteral("vireo.cfg"))));
        // The dialog keeps its place for the next showing.
        fx.form().RutaMpasm1Click();
        QCOMPARE(d.Directorio(), herramientas.path());
        QVERIFY(d.Button1->isEnabled());
        d.Button2Click();
    }
};

QTEST_MAIN(TstEnsamblador)
#include "tst_ensamblador.moc"
