// The assembler's messages: what gpasm really writes (error file and output) read into kinds,
// files and lines; the list that counts them, tells them apart and takes the user to a line.
#include "source/ListaMensajes.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vireo;

namespace {

QString Datos(const QString& nombre) {
    return QStringLiteral(VIREO_TEST_DATA "/source/") + nombre;
}

QString Leer(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// One message as "kind code file:line [otro] | words", the file by name alone.
QString Resumen(const MensajeEnsamblador& m) {
    const char* clase = m.gravedad == GravedadMensaje::Error     ? "E"
                        : m.gravedad == GravedadMensaje::Aviso   ? "W"
                        : m.gravedad == GravedadMensaje::Mensaje ? "M"
                                                                 : "?";
    QString s = QStringLiteral("%1%2").arg(QLatin1String(clase)).arg(m.codigo);
    if (!m.fichero.isEmpty())
        s += QStringLiteral(" %1:%2").arg(QFileInfo(m.fichero).fileName()).arg(m.linea);
    if (m.otroFichero) s += QStringLiteral(" otro");
    return s + QStringLiteral(" | ") + m.texto;
}

QStringList Resumenes(const QList<MensajeEnsamblador>& ms) {
    QStringList r;
    for (const MensajeEnsamblador& m : ms)
        r << Resumen(m);
    return r;
}

// What gpasm reported for gpasm_mensajes.asm, in either of its two layouts.
const QStringList kEsperados{
    QStringLiteral("E181 gpasm_mensajes.asm:9 | Unknown opcode: \"foo\""),
    QStringLiteral("W202 gpasm_mensajes.asm:10 | Argument out of range. Least significant bits "
                   "used. 768 (0x300) => 0 (0)"),
    QStringLiteral("E113 gpasm_mensajes.asm:11 | Symbol not previously defined: \"ninguna\""),
    QStringLiteral("W202 gpasm_mensajes.inc:2 otro | Argument out of range. Least significant "
                   "bits used. 768 (0x300) => 0 (0)"),
    QStringLiteral("E181 gpasm_mensajes.inc:3 otro | Unknown opcode: \"malo\""),
    QStringLiteral("M302 gpasm_mensajes.asm:13 | Register in operand not in bank 0. Ensure that "
                   "bank bits are correct. Bank_bits = 0x80, register{0x6}."),
    QStringLiteral("E125 | Illegal condition: EOF encountered before END."),
};

} // namespace

class TstMensajesEnsamblador : public QObject {
    Q_OBJECT

private slots:
    void salidaDeGpasm_data() {
        QTest::addColumn<QString>("fichero");
        QTest::newRow("fichero de errores") << QStringLiteral("gpasm_mensajes.err");
        QTest::newRow("salida") << QStringLiteral("gpasm_mensajes.salida");
    }
    void salidaDeGpasm() {
        QFETCH(QString, fichero);
        const QString texto = Leer(Datos(fichero));
        QVERIFY(!texto.isEmpty());
        const auto ms = LeerMensajesEnsamblador(texto, Datos(QStringLiteral("gpasm_mensajes.asm")));
        QCOMPARE(Resumenes(ms), kEsperados);
        QCOMPARE(ms[0].fichero,
                 QFileInfo(Datos(QStringLiteral("gpasm_mensajes.asm"))).canonicalFilePath());
        const RecuentoMensajes r = ContarMensajes(ms);
        QCOMPARE(TextoRecuento(r), QStringLiteral("4 errores, 2 avisos, 1 mensaje"));
    }

    // Lines that matter for the parse: blanks in paths, drive letters, CR LF, lines that are
    // no message at all, relative names read against the assembler's directory.
    void lineas_data() {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QString>("fuente");
        QTest::addColumn<QString>("directorio");
        QTest::addColumn<QString>("resumen");
        QTest::addColumn<QString>("ruta");
        QTest::newRow("ruta con blancos, fichero de errores")
            << "Error[181]   /tmp/mi proyecto/led 2.asm 7 : Unknown opcode: \"foo\""
            << "/tmp/mi proyecto/led 2.asm" << QString()
            << "E181 led 2.asm:7 | Unknown opcode: \"foo\""
            << "/tmp/mi proyecto/led 2.asm";
        QTest::newRow("ruta con blancos, salida")
            << "/tmp/mi proyecto/led 2.asm:12:Warning[202] Argument out of range."
            << "/tmp/mi proyecto/led 2.asm" << QString()
            << "W202 led 2.asm:12 | Argument out of range."
            << "/tmp/mi proyecto/led 2.asm";
        QTest::newRow("fin de línea CR LF")
            << "Message[302] /p/a.asm 3 : Register in operand not in bank 0.\r"
            << "/p/a.asm" << QString() << "M302 a.asm:3 | Register in operand not in bank 0."
            << "/p/a.asm";
        QTest::newRow("include relativo al directorio del ensamblador")
            << "Error[181]   regs.inc 2 : Unknown opcode: \"x\""
            << "/p/a.asm"
            << "/opt/gputils"
            << "E181 regs.inc:2 otro | Unknown opcode: \"x\""
            << "/opt/gputils/regs.inc";
        QTest::newRow("fuente por su nombre relativo")
            << "Error[181]   a.asm 5 : Unknown opcode: \"x\""
            << "/p/a.asm" << QString() << "E181 a.asm:5 | Unknown opcode: \"x\""
            << "/p/a.asm";
        QTest::newRow("otro fichero del mismo nombre")
            << "Error[181]   /q/a.asm 5 : Unknown opcode: \"x\""
            << "/p/a.asm" << QString() << "E181 a.asm:5 otro | Unknown opcode: \"x\""
            << "/q/a.asm";
        QTest::newRow("sin lugar") << "Error[173]   source file path exceeds 62 characters"
                                   << "/p/a.asm" << QString()
                                   << "E173 | source file path exceeds 62 characters" << QString();
        QTest::newRow("no es un mensaje")
            << "gpasm-1.4.0 #1107 (Jan  1 2021)"
            << "/p/a.asm" << QString() << "?-1 | gpasm-1.4.0 #1107 (Jan  1 2021)" << QString();
        QTest::newRow("dos puntos en el texto")
            << "/p/a.asm:4:Error[113]   Symbol not previously defined: \"x:y\""
            << "/p/a.asm" << QString() << "E113 a.asm:4 | Symbol not previously defined: \"x:y\""
            << "/p/a.asm";
    }
    void lineas() {
        QFETCH(QString, linea);
        QFETCH(QString, fuente);
        QFETCH(QString, directorio);
        QFETCH(QString, ruta);
        const auto ms = LeerMensajesEnsamblador(linea, fuente, directorio);
        QCOMPARE(ms.size(), 1);
        QTEST(Resumen(ms[0]), "resumen");
        QCOMPARE(ms[0].fichero, ruta);
    }

    void textos_data() {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QString>("texto");
        QTest::newRow("fuente") << "Error[113]   /p/a.asm 9 : Symbol not previously defined: \"n\""
                                << "Línea 9: Error[113] Symbol not previously defined: \"n\"";
        QTest::newRow("include") << "Warning[202] /p/regs.inc 2 : 100% out of range"
                                 << "regs.inc, línea 2 (otro fichero): Warning[202] 100% out of "
                                    "range";
        QTest::newRow("sin lugar") << "Error[125]   Illegal condition: EOF encountered before END."
                                   << "Error[125] Illegal condition: EOF encountered before END.";
        QTest::newRow("otra línea") << "Building..."
                                    << "Building...";
    }
    void textos() {
        QFETCH(QString, linea);
        const auto ms = LeerMensajesEnsamblador(linea, QStringLiteral("/p/a.asm"));
        QCOMPARE(ms.size(), 1);
        QTEST(TextoMensaje(ms[0]), "texto");
    }

    void vacioYBlancos() {
        QVERIFY(LeerMensajesEnsamblador(QString(), QStringLiteral("/p/a.asm")).isEmpty());
        QVERIFY(LeerMensajesEnsamblador(QStringLiteral("\n  \r\n\n"), QStringLiteral("/p/a.asm"))
                    .isEmpty());
        QCOMPARE(TextoRecuento({}), QStringLiteral("0 errores, 0 avisos, 0 mensajes"));
    }

    // gpasm run as the program runs it, on a source in a folder whose name holds a blank,
    // from another directory: the error file names the source by its absolute path.
    void gpasmDeVerdad() {
        const QString gpasm = QStandardPaths::findExecutable(QStringLiteral("gpasm"));
        if (gpasm.isEmpty()) QSKIP("gpasm is not installed");
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("mi proyecto")));
        const QString carpeta = tmp.path() + QStringLiteral("/mi proyecto/");
        const QString fuente = carpeta + QStringLiteral("gpasm_mensajes.asm");
        QVERIFY(QFile::copy(Datos(QStringLiteral("gpasm_mensajes.asm")), fuente));
        // Includes are looked for from the current directory, which is the assembler's.
        QVERIFY(QFile::copy(Datos(QStringLiteral("gpasm_mensajes.inc")),
                            tmp.path() + QStringLiteral("/gpasm_mensajes.inc")));
        QProcess p;
        p.setWorkingDirectory(tmp.path());
        p.start(gpasm,
                {QStringLiteral("-k"), QStringLiteral("-a"), QStringLiteral("inhx8m"), fuente});
        QVERIFY(p.waitForFinished(30000));
        const QString err = Leer(carpeta + QStringLiteral("gpasm_mensajes.err"));
        const auto ms = LeerMensajesEnsamblador(err, fuente, tmp.path());
        QCOMPARE(Resumenes(ms), kEsperados);
        QCOMPARE(ms[0].fichero, QFileInfo(fuente).canonicalFilePath());
        QCOMPARE(ms[3].fichero,
                 QFileInfo(tmp.path() + QStringLiteral("/gpasm_mensajes.inc")).canonicalFilePath());
    }

    void lista() {
        ListaMensajes l;
        l.resize(400, 120);
        QSignalSpy activados(&l, &ListaMensajes::mensajeActivado);
        l.MostrarTexto(Leer(Datos(QStringLiteral("gpasm_mensajes.err"))),
                       Datos(QStringLiteral("gpasm_mensajes.asm")));
        QCOMPARE(l.Recuento->text(), QStringLiteral("4 errores, 2 avisos, 1 mensaje"));
        QCOMPARE(l.Modelo->rowCount(), 7);
        l.show();
        QVERIFY(QTest::qWaitForWindowExposed(&l));

        // Errors and warnings differ in icon and colour; a message has no colour of its own.
        const auto fila = [&](int r) { return l.Modelo->index(r); };
        const QVariant colorError = fila(0).data(Qt::ForegroundRole);
        const QVariant colorAviso = fila(1).data(Qt::ForegroundRole);
        QVERIFY(colorError.isValid() && colorAviso.isValid());
        QVERIFY(colorError != colorAviso);
        QCOMPARE(fila(4).data(Qt::ForegroundRole), colorError);
        QVERIFY(!fila(5).data(Qt::ForegroundRole).isValid());
        QVERIFY(fila(0).data(Qt::DecorationRole).value<QIcon>().cacheKey() !=
                fila(1).data(Qt::DecorationRole).value<QIcon>().cacheKey());
        QVERIFY(fila(3).data().toString().contains(QStringLiteral("(otro fichero)")));

        // Seven rows do not fit 120 pixels: the list scrolls.
        QVERIFY(l.Lista->verticalScrollBar()->maximum() > 0);

        // Enter on the current row, then a double click on another.
        l.Lista->setFocus();
        l.Lista->setCurrentIndex(fila(2));
        QTest::keyClick(l.Lista, Qt::Key_Return);
        QCOMPARE(activados.size(), 1);
        QCOMPARE(activados[0][0].toString(),
                 QFileInfo(Datos(QStringLiteral("gpasm_mensajes.asm"))).canonicalFilePath());
        QCOMPARE(activados[0][1].toInt(), 11);
        l.Lista->scrollTo(fila(4));
        const QPoint centro = l.Lista->visualRect(fila(4)).center();
        QTest::mouseClick(l.Lista->viewport(), Qt::LeftButton, {}, centro);
        QTest::mouseDClick(l.Lista->viewport(), Qt::LeftButton, {}, centro);
        QCOMPARE(activados.size(), 2);
        QVERIFY(activados[1][0].toString().endsWith(QStringLiteral("gpasm_mensajes.inc")));
        QCOMPARE(activados[1][1].toInt(), 3);

        // The message without a place goes nowhere.
        l.Lista->setCurrentIndex(fila(6));
        QTest::keyClick(l.Lista, Qt::Key_Return);
        QCOMPARE(activados.size(), 2);
    }

    void colorSegunPaleta() {
        ModeloMensajes m;
        m.Mostrar(LeerMensajesEnsamblador(QStringLiteral("Error[1]   /p/a.asm 1 : x"),
                                          QStringLiteral("/p/a.asm")));
        QPalette clara;
        clara.setColor(QPalette::Window, Qt::white);
        QPalette oscura;
        oscura.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        m.usarPaleta(clara);
        const QColor enClara = m.index(0).data(Qt::ForegroundRole).value<QColor>();
        m.usarPaleta(oscura);
        const QColor enOscura = m.index(0).data(Qt::ForegroundRole).value<QColor>();
        // Readable means far from the window's own lightness.
        QVERIFY(enClara.lightness() < 110);
        QVERIFY(enOscura.lightness() > 140);
    }
};

QTEST_MAIN(TstMensajesEnsamblador)
#include "tst_mensajesensamblador.moc"
