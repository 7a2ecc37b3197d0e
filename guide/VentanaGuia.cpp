/*
 * Shows the guide's Markdown pages from the resources, with a contents list built from the index's
 * numbered links. Every move goes through Mostrar, whether it comes from the list, the Índice
 * button or an internal link, and Mostrar resolves the target against the page shown. The
 * browser's sourceChanged then reaches SeguirPagina, which selects the matching list item, so the
 * list follows back and forward as well. Web links are handed to the system's browser.
 */
#include "guide/VentanaGuia.h"

#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vireo {

const QUrl VentanaGuia::kInicio(QStringLiteral("qrc:/docs/guia/index.md"));

namespace {

// The index's numbered links, "1. [Primeros pasos](primeros-pasos.md)...", in order.
QList<std::pair<QString, QString>> Paginas() {
    // The index always heads the list, even when the file cannot be read, so the contents are
    // never empty.
    QList<std::pair<QString, QString>> paginas{
        {QStringLiteral("Índice"), QStringLiteral("index.md")}};
    QFile indice(QStringLiteral(":/docs/guia/index.md"));
    if (!indice.open(QIODevice::ReadOnly)) return paginas;
    const QString texto = QString::fromUtf8(indice.readAll());
    // Matches only lines that start with a number, a dot and a space, then a bracketed title and a
    // parenthesised file; capture 1 is the title, 2 the file, and a bulleted or unnumbered link is
    // skipped.
    static const QRegularExpression enlace(QStringLiteral("^\\d+\\. \\[([^\\]]+)\\]\\(([^)]+)\\)"),
                                           QRegularExpression::MultilineOption);
    for (auto it = enlace.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        paginas.append({m.captured(1), m.captured(2)});
    }
    return paginas;
}

} // namespace

VentanaGuia::VentanaGuia(QWidget* padre) : QWidget(padre, Qt::Window) {
    setObjectName(QStringLiteral("VentanaGuia"));
    setWindowTitle(QStringLiteral("Guía de Vireo"));
    resize(900, 640);

    Contenido = new QListWidget;
    Contenido->setObjectName(QStringLiteral("Contenido"));
    Contenido->setAccessibleName(QStringLiteral("Contenido de la guía"));
    for (const auto& [titulo, fichero] : Paginas()) {
        auto* item = new QListWidgetItem(titulo, Contenido);
        // Each item stores the full URL resolved against the index, so "puertos.md" becomes
        // qrc:/docs/guia/puertos.md, the form SeguirPagina compares with.
        item->setData(Qt::UserRole, kInicio.resolved(QUrl(fichero)));
    }
    Texto = new QTextBrowser;
    Texto->setObjectName(QStringLiteral("Texto"));
    Texto->setAccessibleName(QStringLiteral("Página de la guía"));
    // Links between pages stay inside; a web address goes to the system's browser.
    Texto->setOpenLinks(false);
    connect(Texto, &QTextBrowser::anchorClicked, this, [this](const QUrl& enlace) {
        if (enlace.scheme() == QLatin1String("http") || enlace.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(enlace);
        else
            Mostrar(enlace);
    });
    connect(Texto, &QTextBrowser::sourceChanged, this, &VentanaGuia::SeguirPagina);
    // Both signals load the page: itemActivated covers the keyboard, itemClicked a single click.
    connect(Contenido, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { Mostrar(item->data(Qt::UserRole).toUrl()); });
    connect(Contenido, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Mostrar(item->data(Qt::UserRole).toUrl()); });

    Atras = new QPushButton(QStringLiteral("Atrás"));
    Atras->setObjectName(QStringLiteral("Atras"));
    // Disabled until the browser reports history in that direction through backwardAvailable and
    // forwardAvailable.
    Atras->setEnabled(false);
    Adelante = new QPushButton(QStringLiteral("Adelante"));
    Adelante->setObjectName(QStringLiteral("Adelante"));
    Adelante->setEnabled(false);
    Inicio = new QPushButton(QStringLiteral("Índice"));
    Inicio->setObjectName(QStringLiteral("Inicio"));
    Inicio->setAccessibleName(QStringLiteral("Índice de la guía"));
    connect(Atras, &QPushButton::clicked, Texto, &QTextBrowser::backward);
    connect(Adelante, &QPushButton::clicked, Texto, &QTextBrowser::forward);
    connect(Inicio, &QPushButton::clicked, this, [this] { Mostrar(kInicio); });
    connect(Texto, &QTextBrowser::backwardAvailable, Atras, &QWidget::setEnabled);
    connect(Texto, &QTextBrowser::forwardAvailable, Adelante, &QWidget::setEnabled);

    auto* botones = new QHBoxLayout;
    botones->addWidget(Atras);
    botones->addWidget(Adelante);
    botones->addWidget(Inicio);
    botones->addStretch();
    auto* divisor = new QSplitter;
    divisor->addWidget(Contenido);
    divisor->addWidget(Texto);
    // Only the page pane takes extra width when the window grows.
    divisor->setStretchFactor(1, 1);
    divisor->setSizes({220, 680});
    auto* columna = new QVBoxLayout(this);
    columna->addLayout(botones);
    columna->addWidget(divisor, 1);

    // Loads the index at once, so the window never opens blank and the index item is selected
    // through SeguirPagina.
    Mostrar(kInicio);
}

void VentanaGuia::Mostrar(const QUrl& pagina) {
    // Before the first page the source is empty, so the target resolves against kInicio;
    // afterwards it resolves against the current page, so a relative link stays in the guide's
    // folder.
    const QUrl destino =
        Texto->source().isEmpty() ? kInicio.resolved(pagina) : Texto->source().resolved(pagina);
    // MarkdownResource makes the browser render the file as Markdown.
    Texto->setSource(destino, QTextDocument::MarkdownResource);
}

void VentanaGuia::SeguirPagina(const QUrl& pagina) {
    // The contents follow the page shown, however it was reached.
    const QUrl sinAncla = pagina.adjusted(QUrl::RemoveFragment);
    for (int i = 0; i < Contenido->count(); ++i)
        if (Contenido->item(i)->data(Qt::UserRole).toUrl() == sinAncla) {
            Contenido->setCurrentRow(i);
            // A page that is not in the list leaves the selection as it was.
            return;
        }
}

} // namespace vireo
