// The editor with and without PIC assembly highlighting: loading a 1 MB source, the 10 000-match
// replace-all of bench_source, and the handling of one key typed in a 20 000-line source (which
// must stay under a frame, 16 ms). Each is measured on the editor the page had before (a
// QTextEdit, kept here as the baseline) and on EditorCodigo, the page's editor now (QPlainTextEdit
// with the line-number gutter).
#include "bench/Medida.h"
#include "source/Busqueda.h"
#include "source/EditorCodigo.h"
#include "source/ResaltadorAsm.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace vireo;
using bench::FuenteGrande;
using bench::Mediana;
using bench::Medir;

namespace {

constexpr int kTeclas = 400;

// A 20 000-line program of the usual kinds of line.
QString Fuente20000() {
    QString texto = QStringLiteral("\tlist p=16f877\n\t#include <p16f877.inc>\n\torg 0x0004\n");
    for (int i = 0; texto.count(QLatin1Char('\n')) < 20000; ++i) {
        texto += QStringLiteral("bucle%1\tbsf\tSTATUS, RP0\t; banco 1\n").arg(i);
        texto += QStringLiteral("\tmovlw\tB'00001111'\n\tmovwf\tTRISB\n\tbcf\tSTATUS, RP0\n");
        texto += QStringLiteral("\tmovlw\tH'%1'\n\tmovwf\tPORTB\n")
                     .arg(i % 256, 2, 16, QLatin1Char('0'));
        texto +=
            QStringLiteral("\tdecfsz\tCONTADOR, F\n\tgoto\tbucle%1\n\tdt\t\"texto\", .10\n").arg(i);
    }
    return texto;
}

// The baseline's replace-all: the loop of ReemplazarTodo from a fresh dialog with nothing
// selected, on the QTextEdit the page had before.
int ReemplazarTodoTextEdit(QTextEdit& editor, const QString& buscado, const QString& reemplazo) {
    QTextCursor cursor = editor.textCursor();
    cursor.beginEditBlock();
    int desde = 0;
    int n = 0;
    for (int p; (p = BuscarEnDocumento(*editor.document(), buscado, desde)) >= 0; ++n) {
        cursor.setPosition(p);
        cursor.setPosition(p + int(buscado.size()), QTextCursor::KeepAnchor);
        cursor.insertText(reemplazo);
        desde = cursor.position();
    }
    cursor.endEditBlock();
    editor.setTextCursor(cursor);
    return n;
}

struct Caso {
    const char* nombre;
    QWidget* widget;
    QTextDocument* documento;
    std::function<void(bool)> resaltar;
    std::function<void(const QString&)> poner;
    std::function<int(const QString&)> reemplazarTodo; // replacements made
};

// Types one key at a random line, n times; the time of each from the key's press to the end
// of the event loop pass that follows it (highlighting, layout and painting of the change).
std::pair<double, double> Teclas(QWidget& w, QTextDocument& d,
                                 const std::function<void(const QTextCursor&)>& ponerCursor) {
    std::mt19937 azar(12);
    std::vector<double> tiempos;
    for (int i = 0; i < kTeclas; ++i) {
        const int linea = int(azar() % unsigned(d.blockCount()));
        QTextCursor c(d.findBlockByNumber(linea));
        c.movePosition(QTextCursor::EndOfBlock);
        ponerCursor(c);
        QCoreApplication::processEvents();
        QKeyEvent pulsa(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent suelta(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QElapsedTimer reloj;
        reloj.start();
        QApplication::sendEvent(&w, &pulsa);
        QApplication::sendEvent(&w, &suelta);
        QCoreApplication::processEvents();
        tiempos.push_back(double(reloj.nsecsElapsed()) / 1e6);
    }
    const double maximo = *std::max_element(tiempos.begin(), tiempos.end());
    return {Mediana(tiempos), maximo};
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The processor file included, so that register names are looked up as in a real source.
    const QString grande =
        FuenteGrande(QStringLiteral("\tlist p=16f877\n\t#include <p16f877.inc>\n"));
    const QString mediana = Fuente20000();

    QTextEdit textEdit;
    textEdit.setAcceptRichText(false);
    textEdit.resize(640, 400);
    textEdit.show();
    std::unique_ptr<ResaltadorAsm> resaltadorTextEdit;

    EditorCodigo codigo;
    codigo.resize(640, 400);
    codigo.show();

    std::vector<Caso> casos{
        {"QTextEdit", &textEdit, textEdit.document(),
         [&](bool on) {
             if (on)
                 resaltadorTextEdit = std::make_unique<ResaltadorAsm>(textEdit.document());
             else
                 resaltadorTextEdit.reset();
         },
         [&](const QString& t) { textEdit.setPlainText(t); },
         [&](const QString& r) {
             return ReemplazarTodoTextEdit(textEdit, QStringLiteral("movwf"), r);
         }},
        {"EditorCodigo", &codigo, codigo.document(), [&](bool on) { codigo.setResaltado(on); },
         [&](const QString& t) { codigo.setPlainText(t); },
         [&](const QString& r) {
             int contador = 0;
             ReemplazarTodo(codigo, QStringLiteral("movwf"), r, contador);
             return contador - 1;
         }},
    };

    std::printf("1 MB source: %lld chars, %d lines; 20 000-line source: %lld chars\n",
                static_cast<long long>(grande.size()), int(grande.count(QLatin1Char('\n'))),
                static_cast<long long>(mediana.size()));
    for (Caso& caso : casos) {
        for (const bool resaltado : {false, true}) {
            caso.resaltar(resaltado);
            const char* con = resaltado ? "highlighting on " : "highlighting off";
            caso.poner(QString());
            QCoreApplication::processEvents();
            // A load: the text set, and the event loop pass after it (deferred recolouring,
            // the first paint).
            const double carga = Medir(
                [&] {
                    caso.poner(QString());
                    QCoreApplication::processEvents();
                },
                [&] {
                    caso.poner(grande);
                    QCoreApplication::processEvents();
                });
            std::printf("%-12s %s  load 1 MB: median %7.1f ms\n", caso.nombre, con, carga);

            for (const QString& reemplazo :
                 {QStringLiteral("MOVWF"), QStringLiteral("movwf_movwf")}) {
                int hechos = 0;
                const double ms = Medir(
                    [&] {
                        caso.poner(grande);
                        caso.documento->documentLayout()->documentSize();
                        QCoreApplication::processEvents();
                    },
                    [&] {
                        hechos = caso.reemplazarTodo(reemplazo);
                        QCoreApplication::processEvents();
                    });
                std::printf("%-12s %s  replace-all %d \"movwf\" -> \"%s\": median %7.1f ms\n",
                            caso.nombre, con, hechos, qPrintable(reemplazo), ms);
            }

            caso.poner(mediana);
            caso.documento->documentLayout()->documentSize();
            QCoreApplication::processEvents();
            caso.widget->setFocus();
            const auto [medianaTecla, maximaTecla] =
                Teclas(*caso.widget, *caso.documento, [&](const QTextCursor& c) {
                    if (caso.widget == &textEdit)
                        textEdit.setTextCursor(c);
                    else
                        codigo.setTextCursor(c);
                });
            std::printf("%-12s %s  key in 20 000 lines (%d keys): median %.2f ms, max %.2f ms\n",
                        caso.nombre, con, kTeclas, medianaTecla, maximaTecla);
        }
    }
    return 0;
}
