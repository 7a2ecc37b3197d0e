// The project commands: begin, open, save (source and HEX), close and leave, with every answer
// to "Desea guardar su proyecto??", and the close box.
#include "FuenteUtil.h"
#include "memory/Memoria.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

using namespace vireo;
using namespace vireo::test;

Q_DECLARE_METATYPE(vireo::Respuesta)

namespace {

const QString kPrefijo = TForm1::kPrefijoTitulo;
const QString kPregunta = QStringLiteral("pregunta:Desea guardar su proyecto??");
const QString kNoSalva = QStringLiteral("mensaje:No es posible salvar el archivo indicado");

// A project holding the source led.asm (copied into the fixture's folder), with an unsaved edit.
QString proyectoConEdicion(FormFixture& fx) {
    const QString ruta = fx.dir.filePath(QStringLiteral("led.asm"));
    QFile::copy(datos(QStringLiteral("led.asm")), ruta);
    abrirFuente(fx, ruta);
    fx.form().TabSheet1->Texto->appendPlainText(QStringLiteral("; cambio"));
    fx.dialogos.shown.clear();
    return ruta;
}

bool puertoAbierto(FormFixture& fx) {
    return fx.canal.transporte() && fx.canal.transporte()->isOpen();
}

} // namespace

class TstProyecto : public QObject {
    Q_OBJECT

private slots:
    void nuevoSinProyectoNoPregunta() {
        FormFixture fx;
        TForm1& f = fx.form();
        fx.memoria.ImagenPrograma.fill(0);
        f.Nuevo1Click();
        QVERIFY(fx.dialogos.shown.isEmpty());
        QVERIFY(f.ProyectoAbierto());
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet1);
        QCOMPARE(f.windowTitle(), kPrefijo);
        QCOMPARE(f.TituloEditor, kPrefijo);
        QCOMPARE(f.TituloPrograma, kPrefijo);
        QVERIFY(!f.TabSheet1->Ensamblar->isEnabled());
        QVERIFY(!f.Ensamblar1->isEnabled());
        QVERIFY(f.Guardar1->isEnabled());
        QVERIFY(f.ToolButton3->isEnabled());
        QVERIFY(f.Cerrar1->isEnabled());
        QVERIFY(f.Copiar1->isEnabled());
        QVERIFY(f.Buscar1->isEnabled());
        QCOMPARE(fx.memoria.ImagenPrograma[0], std::uint8_t(0x3F));
        QCOMPARE(fx.memoria.ImagenPrograma[1], std::uint8_t(0xFF));
    }

    void nuevoConProyecto_data() {
        QTest::addColumn<Respuesta>("respuesta");
        QTest::addColumn<bool>("guardarConfirmado");
        QTest::addColumn<bool>("textoQueda");
        QTest::addColumn<bool>("cambia");
        QTest::newRow("si y guardado") << Respuesta::Si << true << true << true;
        QTest::newRow("si y dialogo cancelado") << Respuesta::Si << false << true << true;
        QTest::newRow("no") << Respuesta::No << false << false << true;
        QTest::newRow("cancelar") << Respuesta::Cancelar << false << true << false;
    }

    void nuevoConProyecto() {
        QFETCH(Respuesta, respuesta);
        QFETCH(bool, guardarConfirmado);
        FormFixture fx;
        TForm1& f = fx.form();
        const QString ruta = proyectoConEdicion(fx);
        const QString texto = textoEditor(fx);
        f.PageControl1->setCurrentWidget(f.TabSheet2);
        const QString copia = fx.dir.filePath(QStringLiteral("copia.asm"));
        fx.dialogos.respuestas.enqueue(respuesta);
        if (guardarConfirmado) fx.dialogos.archivos.enqueue(copia);
        fx.memoria.ImagenPrograma.fill(0);
        f.Nuevo1Click();

        QCOMPARE(fx.dialogos.shown.value(0), kPregunta);
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet1);
        QFETCH(bool, textoQueda);
        QCOMPARE(textoEditor(fx), textoQueda ? texto : QString());
        QCOMPARE(QFile::exists(copia), guardarConfirmado);
        QFETCH(bool, cambia);
        if (cambia) {
            QCOMPARE(f.windowTitle(), kPrefijo);
            QCOMPARE(f.TituloEditor, kPrefijo);
            QVERIFY(!f.TabSheet1->Ensamblar->isEnabled());
            QCOMPARE(fx.memoria.ImagenPrograma[0], std::uint8_t(0x3F));
        } else {
            QCOMPARE(f.TituloEditor, kPrefijo + ruta);
            QVERIFY(f.TabSheet1->Ensamblar->isEnabled());
            QCOMPARE(fx.memoria.ImagenPrograma[0], std::uint8_t(0));
        }
        QVERIFY(f.ProyectoAbierto());
    }

    void abrir() {
        FormFixture fx;
        TForm1& f = fx.form();
        fx.ctx.config.RutaAsm = datos(QStringLiteral("cp1252.asm"));
        const QString ruta = datos(QStringLiteral("led.asm"));
        QVERIFY(abrirFuente(fx, ruta));
        QCOMPARE(fx.dialogos.shown, QStringList{QStringLiteral("abrir:Cargar")});
        const OpcionesArchivo& o = fx.dialogos.dialogosArchivo.first();
        QCOMPARE(o.nombre, QStringLiteral("*.asm"));
        QCOMPARE(o.extension, QStringLiteral("asm"));
        QCOMPARE(o.filtro, QStringLiteral("Archivo fuente|*.asm|Todos los archivos|*.*"));
        QCOMPARE(o.directorio, QStringLiteral(VIREO_TEST_DATA "/source"));
        QVERIFY(textoEditor(fx).startsWith(
            QStringLiteral("; Parpadeo de un LED en el puerto B\n\tlist p=16f877\n")));
        QCOMPARE(f.windowTitle(), kPrefijo + ruta);
        QCOMPARE(fx.ctx.config.RutaAsm, ruta);
        QVERIFY(
            leerBytes(fx.dir.filePath(QStringLiteral("vireo.cfg"))).contains(ruta.toUtf8() + '\n'));
        QVERIFY(f.ProyectoAbierto());
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet1);
        QVERIFY(f.Guardar1->isEnabled());
        QVERIFY(f.Cerrar1->isEnabled());
        QVERIFY(f.TabSheet1->Ensamblar->isEnabled());
        QVERIFY(f.Ensamblar1->isEnabled());
        QVERIFY(!f.TabSheet1->Texto->document()->isModified());
    }

    void abrirCanceladoOFallidoNoCambiaNada_data() {
        QTest::addColumn<std::optional<QString>>("eleccion");
        QTest::addColumn<QStringList>("mostrado");
        QTest::newRow("cancelado")
            << std::optional<QString>() << QStringList{QStringLiteral("abrir:Cargar")};
        QTest::newRow("no existe")
            << std::optional<QString>(QStringLiteral("/no/existe.asm"))
            << QStringList{QStringLiteral("abrir:Cargar"),
                           QStringLiteral("mensaje:No es posible cargar el archivo indicado")};
        QTest::newRow("es un directorio")
            << std::optional<QString>(QStringLiteral(VIREO_TEST_DATA))
            << QStringList{QStringLiteral("abrir:Cargar"),
                           QStringLiteral("mensaje:No es posible cargar el archivo indicado")};
    }

    void abrirCanceladoOFallidoNoCambiaNada() {
        QFETCH(std::optional<QString>, eleccion);
        FormFixture fx;
        TForm1& f = fx.form();
        const QString ruta = datos(QStringLiteral("led.asm"));
        QVERIFY(abrirFuente(fx, ruta));
        fx.dialogos.shown.clear();
        fx.dialogos.archivos.enqueue(eleccion);
        f.Abrir1Click();
        QTEST(fx.dialogos.shown, "mostrado");
        QCOMPARE(f.TituloEditor, kPrefijo + ruta);
        QCOMPARE(fx.ctx.config.RutaAsm, ruta);
        QVERIFY(textoEditor(fx).startsWith(QStringLiteral("; Parpadeo")));
    }

    void abrirOtroConCambiosPregunta_data() {
        QTest::addColumn<Respuesta>("respuesta");
        QTest::addColumn<bool>("guardarConfirmado");
        QTest::addColumn<bool>("abre");
        QTest::newRow("si y guardado") << Respuesta::Si << true << true;
        QTest::newRow("si y dialogo cancelado") << Respuesta::Si << false << false;
        QTest::newRow("no") << Respuesta::No << false << true;
        QTest::newRow("cancelar") << Respuesta::Cancelar << false << false;
    }

    void abrirOtroConCambiosPregunta() {
        QFETCH(Respuesta, respuesta);
        QFETCH(bool, guardarConfirmado);
        QFETCH(bool, abre);
        FormFixture fx;
        TForm1& f = fx.form();
        const QString ruta = proyectoConEdicion(fx);
        const QString texto = textoEditor(fx);
        const QString otro = datos(QStringLiteral("lf.asm"));
        fx.dialogos.respuestas.enqueue(respuesta);
        if (respuesta == Respuesta::Si)
            fx.dialogos.archivos.enqueue(guardarConfirmado ? std::optional<QString>(ruta)
                                                           : std::nullopt);
        fx.dialogos.archivos.enqueue(otro);
        f.Abrir1Click();

        QCOMPARE(fx.dialogos.shown.value(0), kPregunta);
        QCOMPARE(fx.dialogos.shown.contains(QStringLiteral("abrir:Cargar")), abre);
        if (guardarConfirmado)
            QCOMPARE(leerBytes(ruta), leerBytes(datos(QStringLiteral("led.asm"))) + "\r\n; cambio");
        QCOMPARE(textoEditor(fx).startsWith(QStringLiteral("; lineas con LF")), abre);
        if (!abre) {
            QCOMPARE(textoEditor(fx), texto);
            QCOMPARE(f.TituloEditor, kPrefijo + ruta);
        }
    }

    void abrirSinCambiosNoPregunta() {
        FormFixture fx;
        QVERIFY(abrirFuente(fx, datos(QStringLiteral("led.asm"))));
        QVERIFY(abrirFuente(fx, datos(QStringLiteral("lf.asm"))));
        QVERIFY(!fx.dialogos.shown.join(u'|').contains(QStringLiteral("pregunta")));
    }

    void guardarFuente() {
        FormFixture fx;
        TForm1& f = fx.form();
        const QString origen = datos(QStringLiteral("led.asm"));
        QVERIFY(abrirFuente(fx, origen));
        const QString destino = fx.dir.filePath(QStringLiteral("segundo.asm"));
        fx.dialogos.archivos.enqueue(destino);
        f.Guardar1Click();
        const OpcionesArchivo& o = fx.dialogos.dialogosArchivo.last();
        QCOMPARE(o.titulo, QStringLiteral("Guardar"));
        QCOMPARE(o.nombre, origen); // the file opened last is proposed
        QCOMPARE(o.extension, QStringLiteral("asm"));
        QCOMPARE(o.filtro, QStringLiteral("Archivo fuente|*.asm|Todos los archivos|*.*"));
        QCOMPARE(o.directorio, QStringLiteral(VIREO_TEST_DATA "/source"));
        QCOMPARE(leerBytes(destino), leerBytes(origen));
        QCOMPARE(f.windowTitle(), kPrefijo + destino);
        QCOMPARE(fx.ctx.config.RutaAsm, destino);

        // Over to the program tab and back: the caption still names the second file.
        f.PageControl1->show();
        f.PageControl1->setCurrentWidget(f.TabSheet2);
        f.PageControl1->setCurrentWidget(f.TabSheet1);
        QCOMPARE(f.windowTitle(), kPrefijo + destino);
        QCOMPARE(f.RutaFuente(), destino);
        QVERIFY(f.TabSheet1->Ensamblar->isEnabled());
    }

    void guardarFuenteNuevaActivaEnsamblar() {
        FormFixture fx;
        TForm1& f = fx.form();
        f.Nuevo1Click();
        f.TabSheet1->Texto->setPlainText(QStringLiteral("\tnop"));
        const QString destino = fx.dir.filePath(QStringLiteral("nuevo.asm"));
        fx.dialogos.archivos.enqueue(destino);
        f.Guardar1Click();
        QCOMPARE(fx.dialogos.dialogosArchivo.last().nombre, QStringLiteral("*.asm"));
        QCOMPARE(leerBytes(destino), QByteArray("\tnop"));
        QVERIFY(f.TabSheet1->Ensamblar->isEnabled());
        QVERIFY(!f.TabSheet1->Texto->document()->isModified());

        // Saved once, the source has a name: the next save proposes it, not the bare mask.
        f.TabSheet1->Texto->appendPlainText(QStringLiteral("\tnop"));
        f.Guardar1Click(); // cancelled
        QCOMPARE(fx.dialogos.dialogosArchivo.last().nombre, destino);
    }

    // Open one source, begin another and save it under a new name: the next save proposes the
    // new source's name, not the file opened before it.
    void guardarTrasGuardarComoProponeElNuevo() {
        FormFixture fx;
        TForm1& f = fx.form();
        const QString bueno = fx.dir.filePath(QStringLiteral("bueno.asm"));
        QFile::copy(datos(QStringLiteral("led.asm")), bueno);
        QVERIFY(abrirFuente(fx, bueno));
        fx.dialogos.respuestas.enqueue(Respuesta::No);
        f.Nuevo1Click();
        f.TabSheet1->Texto->setPlainText(QStringLiteral("\tnop"));
        const QString nuevo = fx.dir.filePath(QStringLiteral("nuevo fuente.asm"));
        fx.dialogos.archivos.enqueue(nuevo);
        f.Guardar1Click();
        QCOMPARE(leerBytes(nuevo), QByteArray("\tnop"));
        f.TabSheet1->Texto->appendPlainText(QStringLiteral("\tnop"));
        f.Guardar1Click(); // cancelled
        QCOMPARE(fx.dialogos.dialogosArchivo.last().nombre, nuevo);
        QCOMPARE(leerBytes(bueno), leerBytes(datos(QStringLiteral("led.asm"))));
    }

    void guardarFuenteFallido() {
        FormFixture fx;
        TForm1& f = fx.form();
        const QString origen = datos(QStringLiteral("led.asm"));
        QVERIFY(abrirFuente(fx, origen));
        fx.dialogos.shown.clear();
        fx.dialogos.archivos.enqueue(fx.dir.filePath(QStringLiteral("no/hay/carpeta.asm")));
        f.Guardar1Click();
        QCOMPARE(fx.dialogos.shown.last(), kNoSalva);
        QCOMPARE(f.TituloEditor, kPrefijo + origen);
        QCOMPARE(fx.ctx.config.RutaAsm, origen);
    }

    void guardarHex() {
        FormFixture fx;
        TForm1& f = fx.form();
        f.Nuevo1Click();
        f.PageControl1->setCurrentWidget(f.TabSheet2);
        const QString destino = fx.dir.filePath(QStringLiteral("prog.hex"));
        fx.dialogos.archivos.enqueue(destino);
        f.Guardar1Click();
        const OpcionesArchivo& o = fx.dialogos.dialogosArchivo.last();
        QCOMPARE(o.nombre, QStringLiteral("*.hex"));
        QCOMPARE(o.extension, QStringLiteral("hex"));
        QCOMPARE(o.filtro, QStringLiteral("Archivo hexadecimal|*.hex|Todos los archivos|*.*"));
        QVERIFY(leerBytes(destino).endsWith(":00000001ff\n"));
        QCOMPARE(fx.ctx.config.RutaHex, destino);
        QCOMPARE(f.TituloPrograma, kPrefijo); // captions stay
    }

    void guardarHexTrasAbrirCanceladoProponeHex() {
        FormFixture fx;
        TForm1& f = fx.form();
        fx.dialogos.archivos.enqueue(std::nullopt);
        f.Abrir1Click(); // cancelled: the open dialog's name is left as "*.asm"
        f.Nuevo1Click();
        f.PageControl1->setCurrentWidget(f.TabSheet2);
        f.Guardar1Click();
        QCOMPARE(fx.dialogos.dialogosArchivo.last().nombre, QStringLiteral("*.hex"));
    }

    void guardarHexFallido() {
        FormFixture fx;
        TForm1& f = fx.form();
        f.Nuevo1Click();
        f.PageControl1->setCurrentWidget(f.TabSheet2);
        const QString destino = fx.dir.filePath(QStringLiteral("no/hay/prog.hex"));
        fx.dialogos.archivos.enqueue(destino);
        f.Guardar1Click();
        QCOMPARE(fx.dialogos.shown.last(),
                 QStringLiteral("mensaje:No es posible salvar el archivo .hex"));
        QCOMPARE(fx.ctx.config.RutaHex, destino);
    }

    void guardarEnRamOEeprom() {
        FormFixture fx;
        TForm1& f = fx.form();
        f.Nuevo1Click();
        for (QWidget* hoja :
             {static_cast<QWidget*>(f.TabSheet3), static_cast<QWidget*>(f.TabSheet4)}) {
            fx.dialogos.shown.clear();
            f.PageControl1->setCurrentWidget(hoja);
            f.Guardar1Click();
            QCOMPARE(fx.dialogos.shown,
                     QStringList{QStringLiteral("mensaje:Vireo no guarda M.Ram ni M.Eeprom")});
        }
    }

    void cerrar_data() {
        QTest::addColumn<Respuesta>("respuesta");
        QTest::addColumn<int>("guardado"); // 0 dialog cancelled, 1 saved, 2 write fails
        QTest::addColumn<bool>("cierra");
        QTest::newRow("si y guardado") << Respuesta::Si << 1 << true;
        QTest::newRow("si y dialogo cancelado") << Respuesta::Si << 0 << false;
        QTest::newRow("si y fallo al escribir") << Respuesta::Si << 2 << false;
        QTest::newRow("no") << Respuesta::No << 0 << true;
        QTest::newRow("cancelar") << Respuesta::Cancelar << 0 << false;
    }

    void cerrar() {
        QFETCH(Respuesta, respuesta);
        QFETCH(int, guardado);
        QFETCH(bool, cierra);
        FormFixture fx;
        TForm1& f = fx.form();
        const QString ruta = proyectoConEdicion(fx);
        const QString texto = textoEditor(fx);
        const QString copia = fx.dir.filePath(guardado == 2 ? QStringLiteral("no/hay/x.asm")
                                                            : QStringLiteral("x.asm"));
        fx.dialogos.respuestas.enqueue(respuesta);
        if (guardado != 0) fx.dialogos.archivos.enqueue(copia);
        fx.memoria.ImagenPrograma.fill(0);
        f.Cerrar1Click();

        QCOMPARE(fx.dialogos.shown.value(0), kPregunta);
        if (respuesta == Respuesta::Si) {
            QCOMPARE(fx.dialogos.shown.value(1), QStringLiteral("guardar:Guardar"));
            QCOMPARE(fx.dialogos.dialogosArchivo.last().nombre, ruta);
        }
        QCOMPARE(fx.dialogos.shown.contains(kNoSalva), guardado == 2);
        if (guardado == 1)
            QCOMPARE(QString::fromLatin1(leerBytes(copia)),
                     QString(texto).replace(u'\n', QStringLiteral("\r\n")));
        QCOMPARE(fx.ctx.config.RutaAsm, ruta);
        QCOMPARE(f.ProyectoAbierto(), !cierra);
        if (cierra) {
            QCOMPARE(textoEditor(fx), QString());
            QCOMPARE(f.windowTitle(), kPrefijo);
            QCOMPARE(f.TituloEditor, kPrefijo);
            QVERIFY(!f.Cerrar1->isEnabled());
            QVERIFY(!f.Guardar1->isEnabled());
            QVERIFY(!f.ToolButton3->isEnabled());
            QVERIFY(!f.TabSheet1->Ensamblar->isEnabled());
            QVERIFY(!f.Ensamblar1->isEnabled());
            QVERIFY(!f.Copiar1->isEnabled());
            QCOMPARE(fx.memoria.ImagenPrograma[0], std::uint8_t(0x3F));
        } else {
            QCOMPARE(textoEditor(fx), texto);
            QCOMPARE(f.TituloEditor, kPrefijo + ruta);
            QVERIFY(f.TabSheet1->Ensamblar->isEnabled());
            QCOMPARE(fx.memoria.ImagenPrograma[0], std::uint8_t(0));
        }
    }

    void cerrarSinProyectoNoPregunta() {
        FormFixture fx;
        fx.form().Cerrar1Click();
        QVERIFY(fx.dialogos.shown.isEmpty());
        QVERIFY(!fx.form().ProyectoAbierto());
    }

    void salir_data() { cerrar_data(); }

    void salir() {
        QFETCH(Respuesta, respuesta);
        QFETCH(int, guardado);
        QFETCH(bool, cierra);
        FormFixture fx;
        proyectoConEdicion(fx);
        const QString copia = fx.dir.filePath(guardado == 2 ? QStringLiteral("no/hay/x.asm")
                                                            : QStringLiteral("x.asm"));
        fx.dialogos.respuestas.enqueue(respuesta);
        if (guardado != 0) fx.dialogos.archivos.enqueue(copia);
        QVERIFY(puertoAbierto(fx));
        fx.form().Salir1Click();
        // The question is asked once: closing after "&Salir" does not ask again.
        QCOMPARE(fx.dialogos.shown.count(kPregunta), 1);
        QCOMPARE(fx.dialogos.shown.contains(kNoSalva), guardado == 2);
        QCOMPARE(QFile::exists(copia), guardado == 1);
        QCOMPARE(puertoAbierto(fx), !cierra);
        QVERIFY(!fx.form().SalidaConfirmada);
    }

    void salirSinProyectoNoPregunta() {
        FormFixture fx;
        fx.form().Salir1Click();
        QVERIFY(fx.dialogos.shown.isEmpty());
        QVERIFY(!puertoAbierto(fx));
    }

    void cuadroDeCierre_data() {
        QTest::addColumn<Respuesta>("respuesta");
        QTest::addColumn<int>("guardado");
        QTest::addColumn<bool>("cierra");
        QTest::newRow("si y guardado") << Respuesta::Si << 1 << true;
        QTest::newRow("si y dialogo cancelado") << Respuesta::Si << 0 << false;
        QTest::newRow("si y fallo al escribir") << Respuesta::Si << 2 << false;
        QTest::newRow("no") << Respuesta::No << 0 << true;
        QTest::newRow("cancelar") << Respuesta::Cancelar << 0 << false;
    }

    void cuadroDeCierre() {
        QFETCH(Respuesta, respuesta);
        QFETCH(int, guardado);
        QFETCH(bool, cierra);
        FormFixture fx;
        const QString texto = [&] {
            proyectoConEdicion(fx);
            return textoEditor(fx);
        }();
        const QString copia = fx.dir.filePath(guardado == 2 ? QStringLiteral("no/hay/x.asm")
                                                            : QStringLiteral("x.asm"));
        fx.dialogos.respuestas.enqueue(respuesta);
        if (guardado != 0) fx.dialogos.archivos.enqueue(copia);
        QCOMPARE(fx.form().close(), cierra);
        QCOMPARE(fx.dialogos.shown.value(0), kPregunta);
        QCOMPARE(QFile::exists(copia), guardado == 1);
        QCOMPARE(puertoAbierto(fx), !cierra);
        QCOMPARE(textoEditor(fx), texto);
    }

    void cuadroDeCierreSinCambiosNoPregunta() {
        FormFixture fx;
        QVERIFY(abrirFuente(fx, datos(QStringLiteral("led.asm"))));
        fx.dialogos.shown.clear();
        QVERIFY(fx.form().close());
        QVERIFY(fx.dialogos.shown.isEmpty());
    }
};

QTEST_MAIN(TstProyecto)
#include "tst_proyecto.moc"
