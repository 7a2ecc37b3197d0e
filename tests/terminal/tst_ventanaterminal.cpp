// The terminal window against a scripted board: it receives from the run command until a
// board command takes the line back, shows text or hexadecimal, sends typed lines with their
// ending or hexadecimal bytes, refuses to send while the monitor has the line, shows a lost
// port, keeps the newest lines, and feeds the plot.

#include "base/Mensajes.h"
#include "link/LineaPrograma.h"
#include "link/Protocolo.h"
#include "memory/Memoria.h"
#include "support/core/RecordingAvisos.h"
#include "support/core/ScriptedTransport.h"
#include "support/gui/ScriptedDialogos.h"
#include "terminal/Grafica.h"
#include "terminal/PaginaGrafica.h"
#include "terminal/VentanaTerminal.h"
#include "terminal/VistaTerminal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

using namespace vireo;
using vireo::test::RecordingAvisos;
using vireo::test::ScriptedDialogos;
using vireo::test::ScriptedPeer;

namespace {

struct Banco {
    ScriptedPeer peer;
    Memoria memoria;
    RecordingAvisos avisos;
    ScriptedDialogos dialogos;
    Canal canal{peer.factory()};
    Protocolo protocolo{canal, memoria, avisos};
    VentanaTerminal ventana{canal, dialogos};

    Banco() { canal.AbrirPuerto(1); }
    // F9: the program runs and the line is the window's.
    void Ejecutar() { QCOMPARE(protocolo.EjecutarPrograma(), 1); }
    QString Texto() {
        ventana.vista()->Volcar();
        return ventana.vista()->toPlainText();
    }
    void Escribir(const QString& texto) {
        ventana.TextoEnviar->setEditText(texto);
        ventana.Enviar->click();
    }
};

} // namespace

class TstVentanaTerminal : public QObject {
    Q_OBJECT

private slots:
    void receivesFromTheRunUntilABoardCommand();
    void showsHexadecimalAndTimeStamps();
    void sendsWithTheChosenEnding_data();
    void sendsWithTheChosenEnding();
    void sendRefusedWhileTheMonitorHasTheLine();
    void badHexadecimalIsExplained();
    void historyKeepsSentLinesNewestFirst();
    void lostPortIsShown();
    void pauseKeepsReceiving();
    void keepsTheNewestLines();
    void savesWhatWasReceived();
    void plotGetsTheNumericLines();
    void plotKeepsTheLastPointsOfEachCurve();
    void plotRangeAndFiles();
    void everyControlHasASpanishName();
};

void TstVentanaTerminal::receivesFromTheRunUntilABoardCommand() {
    Banco b;
    QCOMPARE(b.ventana.estado(), mensajes::kLineaDelMonitor);
    QVERIFY(b.ventana.findChild<QLabel*>("Ajustes")->text().contains("38400"));
    // Before the run the monitor's bytes are no business of the terminal.
    b.peer.send("R");
    QTest::qWait(3 * LineaPrograma::kSondeoMs);
    QCOMPARE(b.Texto(), QString());
    b.peer.incoming.clear();
    b.Ejecutar();
    QVERIFY(b.ventana.estado() != mensajes::kLineaDelMonitor);
    b.peer.send("Hola\r\nAN0=");
    QTRY_COMPARE(b.Texto(), QStringLiteral("Hola\nAN0="));
    b.peer.send("512\r\n> ");
    QTRY_COMPARE(b.Texto(), QStringLiteral("Hola\nAN0=512\n> "));
    // F2: the terminal lets go first, the prompt's line ends, and the handshake's bytes are
    // the monitor's.
    b.peer.onRts = [](bool alto, ScriptedPeer& p) {
        if (!alto) p.send({'R', 0x11, 0x22});
    };
    b.peer.onWrite = [](std::uint8_t c, ScriptedPeer& p) {
        if (c == 0x22) p.send({6});
    };
    QCOMPARE(b.protocolo.Sincronizar(), 1);
    QCOMPARE(b.Texto(), QStringLiteral("Hola\nAN0=512\n> \n"));
    QCOMPARE(b.ventana.estado(), mensajes::kLineaDelMonitor);
}

void TstVentanaTerminal::showsHexadecimalAndTimeStamps() {
    Banco b;
    b.Ejecutar();
    b.ventana.Mostrar->setCurrentIndex(1);
    QVERIFY(!b.ventana.Codificacion1->isEnabled());
    b.peer.send(QByteArray("A\x00\n", 3));
    QTRY_COMPARE(b.Texto(), QStringLiteral("41 00 0A\n"));
    b.ventana.Mostrar->setCurrentIndex(0);
    b.ventana.MarcaTiempo->setChecked(true);
    b.peer.send("\x1b[1m\n");
    QTRY_VERIFY(b.Texto().count(u'\n') == 2);
    const QString ultima = b.Texto().split(u'\n').at(1);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d ␛\\[1m$"))
                 .match(ultima)
                 .hasMatch(),
             qPrintable(ultima));
}

void TstVentanaTerminal::sendsWithTheChosenEnding_data() {
    QTest::addColumn<int>("final");
    QTest::addColumn<bool>("latin1");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("enviado");
    QTest::newRow("nada") << 0 << false << "r" << QByteArray("r");
    QTest::newRow("CR") << 1 << false << "r" << QByteArray("r\r");
    QTest::newRow("LF") << 2 << false << "r" << QByteArray("r\n");
    QTest::newRow("CR+LF") << 3 << false << "hola" << QByteArray("hola\r\n");
    QTest::newRow("UTF-8") << 0 << false << "ñ" << QByteArray("\xc3\xb1");
    QTest::newRow("Latin-1") << 0 << true << "ñ" << QByteArray("\xf1");
    QTest::newRow("empty line with an ending") << 3 << false << "" << QByteArray("\r\n");
}

void TstVentanaTerminal::sendsWithTheChosenEnding() {
    QFETCH(int, final);
    QFETCH(bool, latin1);
    QFETCH(QString, texto);
    QFETCH(QByteArray, enviado);
    Banco b;
    b.Ejecutar();
    b.ventana.FinalLinea->setCurrentIndex(final);
    b.ventana.Codificacion1->setCurrentIndex(latin1 ? 1 : 0);
    b.Escribir(texto);
    QCOMPARE(b.peer.written, "G" + enviado);
    QCOMPARE(b.ventana.avisoEnvio(), QString());
    QCOMPARE(b.ventana.TextoEnviar->currentText(), QString());
}

void TstVentanaTerminal::sendRefusedWhileTheMonitorHasTheLine() {
    Banco b;
    b.Escribir("r");
    QVERIFY(b.peer.written.isEmpty());
    QCOMPARE(b.ventana.avisoEnvio(), mensajes::kLineaDelMonitor);
    // What was typed is kept, to send once the program runs; Enter sends too.
    QCOMPARE(b.ventana.TextoEnviar->currentText(), QStringLiteral("r"));
    b.Ejecutar();
    QTest::keyClick(b.ventana.TextoEnviar->lineEdit(), Qt::Key_Return);
    QCOMPARE(b.peer.written, QByteArray("Gr"));
    QCOMPARE(b.ventana.avisoEnvio(), QString());
    // Hexadecimal bytes go as they are, without an ending.
    b.ventana.EnviarHex->setChecked(true);
    b.ventana.FinalLinea->setCurrentIndex(3);
    b.Escribir("1b 06 00");
    QCOMPARE(b.peer.written, QByteArray("Gr\x1b\x06\x00", 5));
}

void TstVentanaTerminal::badHexadecimalIsExplained() {
    Banco b;
    b.Ejecutar();
    b.ventana.EnviarHex->setChecked(true);
    b.Escribir("72 0DZ");
    QCOMPARE(b.peer.written, QByteArray("G"));
    QVERIFY(b.ventana.avisoEnvio().contains("hexadecimal"));
    QCOMPARE(b.ventana.TextoEnviar->currentText(), QStringLiteral("72 0DZ"));
}

void TstVentanaTerminal::historyKeepsSentLinesNewestFirst() {
    Banco b;
    b.Ejecutar();
    for (const char* t : {"uno", "dos", "uno", "tres"})
        b.Escribir(QString::fromLatin1(t));
    QStringList historial;
    for (int i = 0; i < b.ventana.TextoEnviar->count(); ++i)
        historial << b.ventana.TextoEnviar->itemText(i);
    QCOMPARE(historial, (QStringList{"tres", "uno", "dos"}));
    for (int i = 0; i < VentanaTerminal::kHistorialMaximo + 5; ++i)
        b.Escribir(QString::number(i));
    QCOMPARE(b.ventana.TextoEnviar->count(), VentanaTerminal::kHistorialMaximo);
}

void TstVentanaTerminal::lostPortIsShown() {
    Banco b;
    b.Ejecutar();
    b.peer.send("medio");
    b.peer.lost = true;
    QTRY_COMPARE(b.ventana.estado(), mensajes::kLineaPerdida);
    QCOMPARE(b.Texto(),
             QStringLiteral("medio\n— ") + mensajes::kLineaPerdida + QStringLiteral(" —\n"));
    b.Escribir("r");
    QCOMPARE(b.ventana.avisoEnvio(), mensajes::kLineaPerdida);
    QVERIFY(b.canal.puertoPerdido());
}

void TstVentanaTerminal::pauseKeepsReceiving() {
    Banco b;
    b.Ejecutar();
    b.peer.send("a\n");
    QTRY_COMPARE(b.Texto(), QStringLiteral("a\n"));
    b.ventana.Pausa->click();
    b.peer.send("b\n");
    QTRY_VERIFY(b.peer.incoming.isEmpty());
    QTest::qWait(2 * VistaTerminal::kRefrescoMs);
    QCOMPARE(b.Texto(), QStringLiteral("a\n"));
    // The plot is fed all the same.
    b.peer.send("7\n");
    QTRY_COMPARE(b.ventana.paginaGrafica()->grafica()->curvas().size(), 1);
    b.ventana.Pausa->click();
    QCOMPARE(b.Texto(), QStringLiteral("a\nb\n7\n"));
    b.ventana.Limpiar->click();
    QCOMPARE(b.Texto(), QString());
}

void TstVentanaTerminal::keepsTheNewestLines() {
    VistaTerminal vista;
    const int total = VistaTerminal::kLineasMaximas + 10;
    QString texto;
    for (int i = 0; i < total; ++i)
        texto += QString::number(i) + u'\n';
    // Paused, the lines wait: the oldest go already there.
    vista.Pausar(true);
    vista.Agregar(texto);
    QCOMPARE(vista.lineas(), VistaTerminal::kLineasMaximas);
    vista.Pausar(false);
    QCOMPARE(vista.lineas(), VistaTerminal::kLineasMaximas);
    QCOMPARE(vista.document()->firstBlock().text(), QStringLiteral("10"));
    // And shown, the document drops its oldest as new ones come.
    vista.Agregar(QStringLiteral("nueva\n"));
    vista.Volcar();
    QCOMPARE(vista.lineas(), VistaTerminal::kLineasMaximas);
    QCOMPARE(vista.document()->firstBlock().text(), QStringLiteral("11"));
}

void TstVentanaTerminal::savesWhatWasReceived() {
    Banco b;
    QTemporaryDir dir;
    b.Ejecutar();
    b.peer.send("uno\r\ndós\r\n");
    QTRY_COMPARE(b.Texto(), QString::fromUtf8("uno\ndós\n"));
    const QString ruta = dir.filePath("recibido.txt");
    b.dialogos.archivos.enqueue(ruta);
    b.ventana.GuardarTexto->click();
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("uno\nd\xc3\xb3s\n"));
    // Cancelled: nothing written, nothing said.
    b.ventana.GuardarTexto->click();
    QCOMPARE(b.dialogos.shown,
             (QStringList{"guardar:Guardar lo recibido", "guardar:Guardar lo recibido"}));
}

void TstVentanaTerminal::plotGetsTheNumericLines() {
    Banco b;
    b.Ejecutar();
    b.peer.send("Lecturas:\r\nan0:100,an1:5\r\nan0:200,an1:6\r\nerror\r\nan0:3");
    QTRY_COMPARE(b.ventana.paginaGrafica()->grafica()->curvas().size(), 2);
    const QList<Grafica::Curva>& curvas = b.ventana.paginaGrafica()->grafica()->curvas();
    QCOMPARE(curvas[0].nombre, QStringLiteral("an0"));
    QCOMPARE(curvas[1].nombre, QStringLiteral("an1"));
    // The unfinished last line is not a point yet; text lines are no samples.
    QCOMPARE(curvas[0].puntos.size(), std::size_t(2));
    QCOMPARE(curvas[0].puntos[1], QPointF(1, 200));
    QCOMPARE(curvas[1].puntos[0], QPointF(0, 5));
    b.peer.send("\r\n");
    QTRY_COMPARE(curvas[0].puntos.size(), std::size_t(3));
    QCOMPARE(curvas[0].puntos[2], QPointF(2, 3));
    QCOMPARE(curvas[1].puntos.size(), std::size_t(2));
}

void TstVentanaTerminal::plotKeepsTheLastPointsOfEachCurve() {
    Grafica g;
    for (int i = 0; i < Grafica::kPuntosMaximos + 100; ++i) {
        // Two curves on lines of their own: each still keeps its own 2 000 points.
        g.Agregar(*LineaGrafica::Leer(QByteArray("a:") + QByteArray::number(i)));
        g.Agregar(*LineaGrafica::Leer(QByteArray("b:") + QByteArray::number(-i)));
    }
    QCOMPARE(g.curvas().size(), 2);
    for (const Grafica::Curva& c : g.curvas())
        QCOMPARE(c.puntos.size(), std::size_t(Grafica::kPuntosMaximos));
    QCOMPARE(g.curvas()[0].puntos.front().y(), 100.0);
    QCOMPARE(g.curvas()[1].puntos.back().y(), -double(Grafica::kPuntosMaximos + 99));
    const auto [bajo, alto] = g.rangoVertical();
    QVERIFY(bajo < -2099 && alto > 2099);
    // Paused, the picture keeps its data while new samples are taken.
    g.Pausar(true);
    g.Agregar(*LineaGrafica::Leer("a:100000"));
    QVERIFY(g.rangoVertical().second < 100000);
    g.Pausar(false);
    QVERIFY(g.rangoVertical().second >= 100000);
    g.Limpiar();
    QVERIFY(g.curvas().isEmpty());
}

void TstVentanaTerminal::plotRangeAndFiles() {
    ScriptedDialogos dialogos;
    PaginaGrafica pagina(dialogos);
    pagina.AgregarLineas({"t:1 v:2.5", "t:2", "hola", "3 4"});
    Grafica* g = pagina.grafica();
    QCOMPARE(g->Csv(), QByteArray("muestra,t,v,Columna 1,Columna 2\n"
                                  "0,1,2.5,,\n"
                                  "1,2,,,\n"
                                  "2,,,3,4\n"));
    // A fixed range, and a range that is none.
    pagina.Automatica->setChecked(false);
    pagina.Minimo->setValue(-5);
    pagina.Maximo->setValue(5);
    QCOMPARE(g->rangoVertical(), std::make_pair(-5.0, 5.0));
    pagina.Minimo->setValue(6);
    QCOMPARE(g->rangoVertical(), std::make_pair(-5.0, 5.0));
    QVERIFY(pagina.findChild<QLabel*>("AvisoGrafica")->text().contains("menor"));
    pagina.Automatica->setChecked(true);
    QVERIFY(g->escalaAutomatica());

    QTemporaryDir dir;
    dialogos.archivos.enqueue(dir.filePath("g.png"));
    pagina.GuardarPng->click();
    QImage imagen(dir.filePath("g.png"));
    QVERIFY(!imagen.isNull());
    QVERIFY(imagen.width() >= 200);
    dialogos.archivos.enqueue(dir.filePath("g.csv"));
    pagina.GuardarCsv->click();
    QFile csv(dir.filePath("g.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(csv.readAll(), g->Csv());
    // A file that cannot be written is said.
    dialogos.archivos.enqueue(dir.filePath("no/existe/g.csv"));
    pagina.GuardarCsv->click();
    QVERIFY(dialogos.shown.last().startsWith("mensaje:No es posible guardar"));
}

void TstVentanaTerminal::everyControlHasASpanishName() {
    Banco b;
    for (QWidget* w : b.ventana.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w);
        if (!control || w->parent() == nullptr || qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
}

QTEST_MAIN(TstVentanaTerminal)
#include "tst_ventanaterminal.moc"
