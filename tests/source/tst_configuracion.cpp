// The settings file vireo.cfg: reading its variants, writing it, and the main window's use of it.
#include "FuenteUtil.h"
#include "base/Configuracion.h"
#include "source/TForm3.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace vireo;
using namespace vireo::test;

class TstConfiguracion : public QObject {
    Q_OBJECT

    QString cfg(const QTemporaryDir& dir) { return dir.filePath(QStringLiteral("vireo.cfg")); }

private slots:
    void sinFicheroValenLosValoresIniciales() {
        QTemporaryDir dir;
        Configuracion c;
        c.PuertoActual = 2;
        c.RutaEnsamblador = QStringLiteral("/otro");
        QVERIFY(!c.LeerConfiguracion(dir.path()));
        QCOMPARE(c.PuertoActual, 1);
        QCOMPARE(c.RutaEnsamblador, QStringLiteral("."));
        QCOMPARE(c.NombreEnsamblador, QStringLiteral("gpasm"));
        QCOMPARE(c.RutaAsm, QStringLiteral("."));
        QCOMPARE(c.RutaHex, QStringLiteral("."));
    }

    void lectura_data() {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<bool>("completa");
        QTest::addColumn<int>("puerto");
        QTest::addColumn<QString>("rutaEnsamblador");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("rutaHex");

        const QString g = QStringLiteral("gpasm");
        const QString p = QStringLiteral(".");
        QTest::newRow("cinco lineas, puerto 2")
            << QByteArray("2\n/opt/gputils\nmiasm\n/p/a.asm\n/p/a.hex\n") << true << 2
            << QStringLiteral("/opt/gputils") << QStringLiteral("miasm")
            << QStringLiteral("/p/a.hex");
        QTest::newRow("fines CR LF")
            << QByteArray("1\r\n/opt/g\r\nmiasm\r\n/p/a.asm\r\n/p/a.hex\r\n") << true << 1
            << QStringLiteral("/opt/g") << QStringLiteral("miasm") << QStringLiteral("/p/a.hex");
        QTest::newRow("ultima linea sin fin")
            << QByteArray("2\n/d\nx\n/a\n/h") << true << 2 << QStringLiteral("/d")
            << QStringLiteral("x") << QStringLiteral("/h");
        QTest::newRow("blanco, 2 y letras")
            << QByteArray(" 2abc\n/d\nx\n/a\n/h\n") << true << 2 << QStringLiteral("/d")
            << QStringLiteral("x") << QStringLiteral("/h");
        QTest::newRow("signo mas")
            << QByteArray("+2\n/d\nx\n/a\n/h\n") << true << 2 << QStringLiteral("/d")
            << QStringLiteral("x") << QStringLiteral("/h");
        for (const char* malo : {"3", "0", "-1", "a", "", "99999999999999999999"})
            QTest::addRow("puerto '%s' ignora el resto", malo)
                << (QByteArray(malo) + "\n/d\nx\n/a\n/h\n") << false << 1 << p << g << p;
        QTest::newRow("fichero vacio") << QByteArray() << false << 1 << p << g << p;
        QTest::newRow("solo dos lineas")
            << QByteArray("2\n/opt/g\n") << false << 2 << QStringLiteral("/opt/g") << g << p;
        QTest::newRow("lineas vacias")
            << QByteArray("1\n\n\n\n\n") << true << 1 << QString() << QString() << QString();
        QTest::newRow("tanto por ciento y blancos")
            << QByteArray("1\n/mis programas/%PATH%\ngp asm\n/a b/%1.asm\n/c d/50%.hex\n") << true
            << 1 << QStringLiteral("/mis programas/%PATH%") << QStringLiteral("gp asm")
            << QStringLiteral("/c d/50%.hex");
        QTest::newRow("acentos en UTF-8")
            << QByteArray("1\n/año/ñ\nx\n/a\n/código.hex\n") << true << 1
            << QStringLiteral("/año/ñ") << QStringLiteral("x") << QStringLiteral("/código.hex");
        const QByteArray larga(3000, 'd');
        QTest::newRow("linea mas larga que 1023")
            << ("1\n/" + larga + "\nx\n/a\n/h\n") << true << 1 << ("/" + QString::fromLatin1(larga))
            << QStringLiteral("x") << QStringLiteral("/h");
    }

    void lectura() {
        QFETCH(QByteArray, contenido);
        QTemporaryDir dir;
        QVERIFY(escribirBytes(cfg(dir), contenido));
        Configuracion c;
        QFETCH(bool, completa);
        QCOMPARE(c.LeerConfiguracion(dir.path()), completa);
        QTEST(c.PuertoActual, "puerto");
        QTEST(c.RutaEnsamblador, "rutaEnsamblador");
        QTEST(c.NombreEnsamblador, "nombre");
        QTEST(c.RutaHex, "rutaHex");
    }

    void escrituraPorDefecto() {
        QTemporaryDir dir;
        Configuracion c;
        QVERIFY(c.GuardarConfiguracion(dir.path()));
        QCOMPARE(leerBytes(cfg(dir)), QByteArray("1\n.\ngpasm\n.\n.\n"));
    }

    void idaYVuelta() {
        QTemporaryDir dir;
        Configuracion c;
        c.PuertoActual = 2;
        c.RutaEnsamblador = QStringLiteral("/opt/mis herramientas/%USERPROFILE%");
        c.NombreEnsamblador = QString();
        c.RutaAsm = QStringLiteral("/home/ana/año 1/\"led\";x.asm");
        c.RutaHex = QStringLiteral("/tmp/100%.hex");
        QVERIFY(c.GuardarConfiguracion(dir.path()));
        QCOMPARE(leerBytes(cfg(dir)).count('\n'), 5);
        Configuracion leida;
        QVERIFY(leida.LeerConfiguracion(dir.path()));
        QCOMPARE(leida.PuertoActual, 2);
        QCOMPARE(leida.RutaEnsamblador, c.RutaEnsamblador);
        QCOMPARE(leida.NombreEnsamblador, QString());
        QCOMPARE(leida.RutaAsm, c.RutaAsm);
        QCOMPARE(leida.RutaHex, c.RutaHex);
    }

    void directorioSinEscrituraNoDejaNada() {
        QTemporaryDir dir;
        const QString noHay = dir.filePath(QStringLiteral("no/existe"));
        Configuracion c;
        QVERIFY(!c.GuardarConfiguracion(noHay));
        QVERIFY(!QFile::exists(noHay + QStringLiteral("/vireo.cfg")));
        // A file where the directory should be: nothing can be created beneath it.
        const QString fichero = dir.filePath(QStringLiteral("fichero"));
        QVERIFY(escribirBytes(fichero, "x"));
        QVERIFY(!c.GuardarConfiguracion(fichero));
        QCOMPARE(leerBytes(fichero), QByteArray("x"));
    }

    void extraerNombre_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("ruta completa")
            << QStringLiteral("/usr/bin/gpasm") << QStringLiteral("gpasm");
        QTest::newRow("sin separador") << QStringLiteral("gpasm") << QStringLiteral("gpasm");
        QTest::newRow("vacia") << QString() << QString();
        QTest::newRow("acaba en separador") << QStringLiteral("/usr/bin/") << QString();
        QTest::newRow("barra invertida no separa en Linux")
            << QStringLiteral("C:\\MPLAB\\MPASMWIN.EXE")
            << QStringLiteral("C:\\MPLAB\\MPASMWIN.EXE");
    }

    void extraerNombre() {
        QFETCH(QString, ruta);
        QTEST(ExtraerNombre(ruta), "nombre");
    }

    // The main window: port menu check marks, and the path dialog moved to the assembler's folder.
    void ventanaPrincipalLeeLaConfiguracion() {
        FormFixture fx;
        QTemporaryDir herramientas;
        QVERIFY(escribirBytes(fx.dir.filePath(QStringLiteral("vireo.cfg")),
                              "2\n" + herramientas.path().toUtf8() + "\ngpasm\n/a.asm\n/a.hex\n"));
        fx.form().LeerConfiguracion();
        QVERIFY(fx.form().COMM21->isChecked());
        QVERIFY(!fx.form().COMM11->isChecked());
        QCOMPARE(fx.form().Form3->Directorio(), herramientas.path());
    }

    void directorioDesaparecidoNoMueveElDialogo() {
        FormFixture fx;
        const QString antes = fx.form().Form3->Directorio();
        QVERIFY(escribirBytes(fx.dir.filePath(QStringLiteral("vireo.cfg")),
                              "1\n/no/existe/ya\ngpasm\n/a\n/h\n"));
        fx.form().LeerConfiguracion();
        QCOMPARE(fx.ctx.config.RutaEnsamblador, QStringLiteral("/no/existe/ya"));
        QCOMPARE(fx.form().Form3->Directorio(), antes);
        QVERIFY(fx.form().COMM11->isChecked());
    }

    // A settings file that cannot be written is told once, not at every change.
    void configuracionQueNoSeEscribeSeAvisaUnaVez() {
        FormFixture fx;
        const QString fichero = fx.dir.filePath(QStringLiteral("fichero"));
        QVERIFY(escribirBytes(fichero, "x"));
        fx.form().DirectorioInicial = fichero;
        fx.dialogos.shown.clear();
        fx.form().COMM21Click();
        fx.form().COMM11Click();
        QCOMPARE(fx.dialogos.shown,
                 QStringList{QStringLiteral("mensaje:No es posible guardar la configuración en ") +
                             QDir::toNativeSeparators(fichero + QStringLiteral("/vireo.cfg"))});
        QCOMPARE(leerBytes(fichero), QByteArray("x"));
    }

    void cambiarPuertoEscribeLasCincoLineas() {
        FormFixture fx;
        fx.ctx.config.RutaAsm = QStringLiteral("/p/led.asm");
        fx.form().COMM21Click();
        QCOMPARE(leerBytes(fx.dir.filePath(QStringLiteral("vireo.cfg"))),
                 QByteArray("2\n.\ngpasm\n/p/led.asm\n.\n"));
    }
};

QTEST_MAIN(TstConfiguracion)
#include "tst_configuracion.moc"
