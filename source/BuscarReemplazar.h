#pragma once
// The find and replace dialogs of the editor. Both are modeless and keep their texts between
// showings; their buttons ask the editor page for the search or the replacement. The search is
// always forward and case-sensitive, so the dialogs offer no whole-word, case or direction
// controls.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vireo {

class DialogoBusqueda : public QDialog {
    Q_OBJECT
public:
    // The find dialog, or with conReemplazo the replace dialog.
    DialogoBusqueda(QWidget* padre, bool conReemplazo);

    QLineEdit* Buscado = nullptr;
    QLineEdit* Reemplazo = nullptr; // replace dialog only
    QPushButton* BotonBuscar = nullptr;
    QPushButton* BotonReemplazar = nullptr;     // replace dialog only
    QPushButton* BotonReemplazarTodo = nullptr; // replace dialog only
    QPushButton* BotonCancelar = nullptr;

    // Shows the dialog, or brings it to the front when it is open.
    void Mostrar();

signals:
    void BuscarPedido();
    // The replace button (todos false) and the replace-all button (todos true).
    void ReemplazarPedido(bool todos);
};

// Both dialogs, owned like this holder by the editor page.
class BuscarReemplazar : public QObject {
    Q_OBJECT
public:
    explicit BuscarReemplazar(QWidget* padre);
    DialogoBusqueda* DialogBuscar1;
    DialogoBusqueda* DialogReemplazar1;
};

} // namespace vireo
