#pragma once
// "Guía de Vireo": the guide's pages (docs/guia, the same Markdown the README links to, built
// into the program so it works offline) in a browser with their contents beside it.

#include <QUrl>
#include <QWidget>

class QListWidget;
class QPushButton;
class QTextBrowser;

namespace vireo {

class VentanaGuia : public QWidget {
    Q_OBJECT
public:
    explicit VentanaGuia(QWidget* padre = nullptr);

    // The guide's first page, and the folder all its pages are in.
    static const QUrl kInicio;

    QListWidget* Contenido = nullptr; // one item per page, in the index's order
    QTextBrowser* Texto = nullptr;
    QPushButton* Atras = nullptr;
    QPushButton* Adelante = nullptr;
    QPushButton* Inicio = nullptr;

    // Shows a page of the guide ("puertos.md" or a full qrc: URL).
    void Mostrar(const QUrl& pagina);

private:
    void SeguirPagina(const QUrl& pagina);
};

} // namespace vireo
