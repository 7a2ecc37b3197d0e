#pragma once
// The find and replace dialogs of the editor. Both are modeless and keep their texts between
// showings; their buttons call the main window's handlers. The search is always forward and
// case-sensitive, so the dialogs offer no whole-word, case or direction controls.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vireo {

class TForm1;

class DialogoBusqueda : public QDialog {
    Q_OBJECT
public:
    // The find dialog, or with conReemplazo the replace dialog.
    DialogoBusqueda(TForm1& principal, bool conReemplazo);

    QLineEdit* Buscado = nullptr;
    QLineEdit* Reemplazo = nullptr; // replace dialog only
    QPushButton* BotonBuscar = nullptr;
    QPushButton* BotonReemplazar = nullptr; // replace dialog only
    QPushButton* BotonReemplazarTodo = nullptr; // replace dialog only
    QPushButton* BotonCancelar = nullptr;

    // Shows the dialog, or brings it to the front when it is open.
    void Mostrar();
};

// Both dialogs, owned like this holder by the main window.
class BuscarReemplazar : public QObject {
    Q_OBJECT
public:
    explicit BuscarReemplazar(TForm1& principal);
    DialogoBusqueda* DialogBuscar1;
    DialogoBusqueda* DialogReemplazar1;
};

} // namespace vireo
