// Source files keep their bytes: Windows-1252 and UTF-8 read and written back unchanged but for
// the line ends, which are written as CR LF.
#include "FuenteUtil.h"
#include "source/ArchivoFuente.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTextDocument>

using namespace vireo;
using namespace vireo::test;

Q_DECLARE_METATYPE(vireo::Codificacion)

namespace {

QByteArray conCrLf(QByteArray b) {
    b.replace("\r\n", "\n");
    b.replace('\r', '\n');
    b.replace("\n", "\r\n");
    return b;
}

} // namespace

class TstArchivoFuente : public QObject {
    Q_OBJECT

private slots:
    void abrirYGuardarSinCambios_data() {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<QString>("muestra"); // a piece of the text as the editor shows it
        QTest::newRow("Windows-1252")
            << QStringLiteral("cp1252.asm")
            << QStringLiteral("Configuración del puerto: señal «año» € –");
        QTest::newRow("UTF-8") << QStringLiteral("utf8.asm")
                               << QStringLiteral("Configuración — señal «año» € ✓");
        QTest::newRow("UTF-8 con BOM, sin fin de linea al final")
            << QStringLiteral("utf8bom.asm") << QStringLiteral("; Configuración — señal");
        QTest::newRow("CR LF, sin fin al final")
            << QStringLiteral("led.asm") << QStringLiteral("\tgoto bucle\n\tend");
        QTest::newRow("solo LF") << QStringLiteral("lf.asm")
                                 << QStringLiteral("; lineas con LF\n\tmovlw 0x01\n\n\tend\n");
        QTest::newRow("solo CR") << QStringLiteral("cr.asm")
                                 << QStringLiteral("; lineas con CR\n\tmovlw 0x01\n\n\tend");
        QTest::newRow("mezcla") << QStringLiteral("mezcla.asm")
                                << QStringLiteral("uno\ndos\ntres\ncuatro\n\n");
    }

    void abrirYGuardarSinCambios() {
        QFETCH(QString, fichero);
        QFETCH(QString, muestra);
        FormFixture fx;
        const QByteArray original = leerBytes(datos(fichero));
        QVERIFY(!original.isEmpty());
        QVERIFY(abrirFuente(fx, datos(fichero)));
        QVERIFY2(textoEditor(fx).contains(muestra), qPrintable(textoEditor(fx)));
        const QString copia = fx.dir.filePath(fichero);
        fx.dialogos.archivos.enqueue(copia);
        fx.form().Guardar1Click();
        QCOMPARE(leerBytes(copia), conCrLf(original));
    }

    void cadaByteDe1252Sobrevive() {
        QByteArray todos;
        for (int b = 0; b < 256; ++b)
            if (b != '\r' && b != '\n') todos += char(b);
        const TextoFuente leido = DecodificarFuente(todos);
        QCOMPARE(leido.codificacion, Codificacion::Windows1252);
        QCOMPARE(leido.texto.at(0x80 - 2),
                 QChar(0x20AC)); // 0x80, with CR and LF left out before it
        Codificacion c = leido.codificacion;
        QCOMPARE(CodificarFuente(leido.texto, c), todos);
        QCOMPARE(c, Codificacion::Windows1252);

        // Through the editor too: no-break spaces and control characters stay.
        FormFixture fx;
        const QString ruta = fx.dir.filePath(QStringLiteral("todos.asm"));
        QVERIFY(escribirBytes(ruta, todos));
        QVERIFY(abrirFuente(fx, ruta));
        const QString copia = fx.dir.filePath(QStringLiteral("copia.asm"));
        fx.dialogos.archivos.enqueue(copia);
        fx.form().Guardar1Click();
        QCOMPARE(leerBytes(copia), todos);
    }

    void deteccion_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Codificacion>("codificacion");
        QTest::addColumn<QString>("texto");
        QTest::newRow("ASCII") << QByteArray("\tnop") << Codificacion::Windows1252
                               << QStringLiteral("\tnop");
        QTest::newRow("1252") << QByteArray("a\xF1o") << Codificacion::Windows1252
                              << QStringLiteral("año");
        QTest::newRow("UTF-8") << QByteArray("a\xC3\xB1o") << Codificacion::Utf8
                               << QStringLiteral("año");
        QTest::newRow("BOM") << QByteArray("\xEF\xBB\xBF"
                                           "a")
                             << Codificacion::Utf8ConBom << QStringLiteral("a");
        QTest::newRow("UTF-8 cortado es 1252")
            << QByteArray("a\xC3") << Codificacion::Windows1252 << QStringLiteral("aÃ");
        QTest::newRow("vacio") << QByteArray() << Codificacion::Windows1252 << QString();
    }

    void deteccion() {
        QFETCH(QByteArray, bytes);
        const TextoFuente leido = DecodificarFuente(bytes);
        QTEST(leido.codificacion, "codificacion");
        QTEST(leido.texto, "texto");
        Codificacion c = leido.codificacion;
        QCOMPARE(CodificarFuente(leido.texto, c), bytes);
    }

    void fuenteNuevaEn1252() {
        FormFixture fx;
        fx.form().Nuevo1Click();
        fx.form().TabSheet1->Texto->setPlainText(QStringLiteral("; señal €\n\tnop"));
        const QString ruta = fx.dir.filePath(QStringLiteral("nueva.asm"));
        fx.dialogos.archivos.enqueue(ruta);
        fx.form().Guardar1Click();
        QCOMPARE(leerBytes(ruta), QByteArray("; se\xF1"
                                             "al \x80\r\n\tnop"));
    }

    void loQue1252NoPuedeGuardarseVaEnUtf8() {
        FormFixture fx;
        QVERIFY(abrirFuente(fx, datos(QStringLiteral("cp1252.asm"))));
        fx.form().TabSheet1->Texto->setPlainText(QStringLiteral("; año ✓"));
        const QString ruta = fx.dir.filePath(QStringLiteral("mixto.asm"));
        fx.dialogos.archivos.enqueue(ruta);
        fx.form().Guardar1Click();
        QCOMPARE(leerBytes(ruta), QStringLiteral("; año ✓").toUtf8());
    }

    void guardadoFallidoDejaElFicheroEntero() {
        QTemporaryDir dir;
        // The target is a folder: the write fails, and nothing next to it is left behind.
        const QString carpeta = dir.filePath(QStringLiteral("carpeta.asm"));
        QVERIFY(QDir().mkdir(carpeta));
        Codificacion c = Codificacion::Windows1252;
        QVERIFY(!GuardarFuente(carpeta, QStringLiteral("nop"), c));
        QVERIFY(QFileInfo(carpeta).isDir());
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("carpeta.asm")});
    }
};

QTEST_MAIN(TstArchivoFuente)
#include "tst_archivofuente.moc"
