// "Ayuda > Guía de Vireo": the guide opens from its menu item, every link of every page leads to
// a page built into the program, the contents follow, and the README links to the same pages.

#include "guide/OrdenGuia.h"
#include "guide/VentanaGuia.h"
#include "support/gui/FormFixture.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

using namespace vireo;
using namespace vireo::test;

namespace {

// The targets of the links of the page shown.
QStringList Enlaces(const QTextDocument& documento) {
    QStringList enlaces;
    for (QTextBlock b = documento.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            if (!href.isEmpty() && !enlaces.contains(href)) enlaces << href;
        }
    return enlaces;
}

} // namespace

class TestGuia : public QObject {
    Q_OBJECT

private slots:
    void abreDesdeAyuda();
    void sigueTodosLosEnlaces();
    void elReadmeEnlazaLasMismasPaginas();
};

void TestGuia::abreDesdeAyuda() {
    FormFixture p;
    TForm1& f = p.form();
    QVERIFY(f.Ayuda1->actions().contains(f.Guia->GuiaVireo1));
    QCOMPARE(f.Guia->GuiaVireo1->text(), QStringLiteral("Guía de Vireo"));
    // The specified manual is still there, on its own key.
    QVERIFY(f.Ayuda1->actions().contains(f.ManualdeUsuario1));
    QCOMPARE(f.Guia->GuiaVireo1->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));
    QVERIFY(f.Guia->GuiaVireo1->shortcut() != f.ManualdeUsuario1->shortcut());

    f.Guia->GuiaVireo1->trigger();

    QVERIFY(f.Guia->Ventana && f.Guia->Ventana->isVisible());
    QCOMPARE(f.Guia->Ventana->Texto->source(), VentanaGuia::kInicio);
    QVERIFY(f.Guia->Ventana->Texto->toPlainText().startsWith(QStringLiteral("Guía de Vireo")));
    QCOMPARE(f.Guia->Ventana->Contenido->currentRow(), 0);
    for (QWidget* w : {static_cast<QWidget*>(f.Guia->Ventana->Contenido),
                       static_cast<QWidget*>(f.Guia->Ventana->Texto)})
        QVERIFY(!w->accessibleName().isEmpty());
}

void TestGuia::sigueTodosLosEnlaces() {
    VentanaGuia guia;
    // The contents: the index and each page it numbers.
    QStringList titulos;
    for (int i = 0; i < guia.Contenido->count(); ++i)
        titulos << guia.Contenido->item(i)->text();
    QCOMPARE(titulos,
             (QStringList{"Índice", "Primeros pasos", "Los puertos y la elección de puerto",
                          "La placa virtual y sus conexiones", "El depurador y sus teclas",
                          "El terminal y la gráfica", "Los ejemplos y las prácticas calificadas"}));

    // From the index, every page and every page's links: each is a page of the guide.
    QList<QUrl> pendientes{VentanaGuia::kInicio};
    QSet<QString> vistas;
    while (!pendientes.isEmpty()) {
        const QUrl pagina = pendientes.takeFirst();
        if (vistas.contains(pagina.toString())) continue;
        vistas.insert(pagina.toString());
        guia.Mostrar(pagina);
        QCOMPARE(guia.Texto->source(), pagina);
        QVERIFY2(guia.Texto->document()->characterCount() > 100, qPrintable(pagina.toString()));
        const QString ruta = QLatin1Char(':') + pagina.path();
        QVERIFY2(QFile::exists(ruta), qPrintable(ruta));
        for (const QString& enlace : Enlaces(*guia.Texto->document())) {
            const QUrl destino = pagina.resolved(QUrl(enlace));
            QVERIFY2(QFile::exists(QLatin1Char(':') + destino.path()),
                     qPrintable(pagina.toString() + QStringLiteral(" -> ") + enlace));
            pendientes << destino;
        }
    }
    QCOMPARE(vistas.size(), titulos.size());

    // A link clicked: the page and the contents follow; Atrás comes back.
    guia.Mostrar(VentanaGuia::kInicio);
    emit guia.Texto->anchorClicked(QUrl(QStringLiteral("puertos.md")));
    QCOMPARE(guia.Texto->source().fileName(), QStringLiteral("puertos.md"));
    QCOMPARE(guia.Contenido->currentItem()->text(),
             QStringLiteral("Los puertos y la elección de puerto"));
    QVERIFY(guia.Atras->isEnabled());
    guia.Atras->click();
    QCOMPARE(guia.Texto->source(), VentanaGuia::kInicio);
    QCOMPARE(guia.Contenido->currentRow(), 0);
}

void TestGuia::elReadmeEnlazaLasMismasPaginas() {
    QFile readme(QStringLiteral(VIREO_EXAMPLES "/../README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(readme.readAll());
    QDir guia(QStringLiteral(":/docs/guia"));
    const QStringList paginas = guia.entryList({QStringLiteral("*.md")});
    QVERIFY(paginas.size() > 1);
    for (const QString& pagina : paginas) {
        QVERIFY2(texto.contains(QStringLiteral("(docs/guia/") + pagina + QLatin1Char(')')),
                 qPrintable(pagina));
        // The page built in is the file the README points to.
        QFile fuente(QStringLiteral(VIREO_EXAMPLES "/../docs/guia/") + pagina);
        QFile incorporada(guia.filePath(pagina));
        QVERIFY(fuente.open(QIODevice::ReadOnly) && incorporada.open(QIODevice::ReadOnly));
        QCOMPARE(incorporada.readAll(), fuente.readAll());
    }
}

QTEST_MAIN(TestGuia)
#include "tst_guia.moc"
