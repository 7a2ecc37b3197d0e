// The "EDITOR" tab: the source editor with its font tool bar, the clipboard commands, find and
// replace, and the source file's text in its encoding.
#include "source/PaginaEditor.h"

#include "frame/Contexto.h"
#include "frame/Marco.h"
#include "source/ArchivoFuente.h"
#include "source/BuscarReemplazar.h"
#include "source/Busqueda.h"
#include "source/EditorCodigo.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace vireo {

namespace {

const QString kNingunString = QStringLiteral("No se ha encontrado ningún string");
const QString kMasString = QStringLiteral("No se han encontrado más string");

// The keyboard goes back to the editor, with the match selected, so that typing replaces it;
// the find dialog is a window of its own, so the main window is activated first.
void SeleccionarCoincidencia(QPlainTextEdit& editor, int posicion, qsizetype longitud) {
    editor.window()->raise();
    editor.window()->activateWindow();
    editor.setFocus();
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(posicion);
    cursor.setPosition(posicion + int(longitud), QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
}

} // namespace

PaginaEditor::PaginaEditor(Contexto& contexto, Marco& marco, QWidget* padre)
    : QWidget(padre), ctx(contexto), marco_(marco) {
    setObjectName(QStringLiteral("TabSheet1"));
    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1 = barra;

    ComboBox1 = new QComboBox(barra);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setFixedWidth(145);
    ComboBox1->addItems(QFontDatabase::families());
    barra->addWidget(ComboBox1);

    ComboBox2 = new QComboBox(barra);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->setFixedWidth(48);
    for (int tamano = 1; tamano <= 15; ++tamano)
        ComboBox2->addItem(QString::number(tamano));
    barra->addWidget(ComboBox2);
    barra->addSeparator();

    Ensamblar = new QPushButton(QStringLiteral("ENSAMBLAR"), barra);
    Ensamblar->setObjectName(QStringLiteral("Ensamblar"));
    Ensamblar->setEnabled(false);
    barra->addWidget(Ensamblar);

    // Plain text only: a paste brings the clipboard's text, never its formatting.
    Texto = new EditorCodigo(this);
    Texto->setObjectName(QStringLiteral("Texto"));
    Texto->setAccessibleName(QStringLiteral("Texto fuente"));
    Texto->setResaltado(true);
    Texto->setTabChangesFocus(false);
    Texto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Texto->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    ComboBox1->setEditText(QStringLiteral("MS Sans Serif"));
    ComboBox2->setEditText(QString::number(Texto->font().pointSize()));

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addWidget(barra);
    columna->addWidget(Texto, 1);

    connect(ComboBox1, &QComboBox::activated, this, &PaginaEditor::ComboBox1Click);
    connect(ComboBox2, &QComboBox::activated, this, &PaginaEditor::ComboBox2Click);
    connect(Ensamblar, &QPushButton::clicked, this, &PaginaEditor::EnsamblarClick);

    Buscador = new BuscarReemplazar(this);
    connect(Buscador->DialogBuscar1, &DialogoBusqueda::BuscarPedido, this,
            &PaginaEditor::DialogBuscar1Find);
    connect(Buscador->DialogReemplazar1, &DialogoBusqueda::BuscarPedido, this,
            &PaginaEditor::DialogReemplazar1Find);
    connect(Buscador->DialogReemplazar1, &DialogoBusqueda::ReemplazarPedido, this,
            &PaginaEditor::DialogReemplazar1Replace);
}

void PaginaEditor::FijarTabulaciones() {
    // Two dialog base units of the system font, as a tab interval in dialog units.
    const int base = QFontMetrics(QApplication::font()).averageCharWidth();
    const int unidades = int(base * 4 * 0.5);
    Texto->setTabStopDistance(unidades * base / 4.0);
}

bool PaginaEditor::EnsamblarHabilitado() const {
    return Ensamblar->isEnabledTo(window());
}

void PaginaEditor::HabilitarEnsamblar(bool on) {
    Ensamblar->setEnabled(on);
}

void PaginaEditor::PonerTexto(const QString& texto, Codificacion codificacion) {
    // Fonts chosen for the old text must not carry over: the editor's plain text takes the
    // format at the caret, so that is reset first.
    Texto->setCurrentCharFormat(QTextCharFormat());
    // The old text's breakpoints are its own; whoever opened the new one puts its marks.
    Texto->OlvidarPuntosParada();
    Texto->setPlainText(texto);
    Texto->document()->setModified(false);
    CodificacionFuente = codificacion;
}

void PaginaEditor::CerrarEditor() {
    PonerTexto(QString(), Codificacion::Windows1252);
}

bool PaginaEditor::TextoModificado() const {
    return Texto->document()->isModified();
}

bool PaginaEditor::EscribirFuente(const QString& ruta) {
    if (ruta.isEmpty() || !GuardarFuente(ruta, TextoPlano(*Texto->document()), CodificacionFuente))
        return false;
    Texto->document()->setModified(false);
    return true;
}

void PaginaEditor::Copiar1Click() {
    Texto->copy();
}

void PaginaEditor::Cortar1Click() {
    Texto->cut();
}

void PaginaEditor::Pegar1Click() {
    Texto->paste();
}

void PaginaEditor::SeleccionarTodo1Click() {
    Texto->selectAll();
}

void PaginaEditor::Buscar1Click() {
    Buscador->DialogBuscar1->Mostrar();
    ContadorBusqueda = 0;
}

void PaginaEditor::Reemplazar1Click() {
    Buscador->DialogReemplazar1->Mostrar();
    ContadorBusqueda = 0;
}

int PaginaEditor::BuscarSiguiente(const QString& buscado) {
    return vireo::BuscarSiguiente(*Texto, buscado);
}

void PaginaEditor::PasoBuscar(const QString& buscado) {
    ++ContadorBusqueda;
    const int p = BuscarSiguiente(buscado);
    if (p < 0)
        ctx.dialogos.Mensaje(ContadorBusqueda == 1 ? kNingunString : kMasString);
    else
        SeleccionarCoincidencia(*Texto, p, buscado.size());
}

void PaginaEditor::DialogBuscar1Find() {
    PasoBuscar(Buscador->DialogBuscar1->Buscado->text());
}

void PaginaEditor::DialogReemplazar1Find() {
    PasoBuscar(Buscador->DialogReemplazar1->Buscado->text());
}

void PaginaEditor::DialogReemplazar1Replace(bool todos) {
    const QString buscado = Buscador->DialogReemplazar1->Buscado->text();
    const QString reemplazo = Buscador->DialogReemplazar1->Reemplazo->text();
    if (todos) {
        ReemplazarTodo(*Texto, buscado, reemplazo, ContadorBusqueda);
        Texto->window()->activateWindow();
        Texto->setFocus();
        ctx.dialogos.Mensaje(QStringLiteral("RA: ") +
                             (ContadorBusqueda == 1 ? kNingunString : kMasString));
        return;
    }
    if (ContadorBusqueda++ != 0) {
        QTextCursor cursor = Texto->textCursor();
        cursor.insertText(reemplazo);
        Texto->setTextCursor(cursor);
    }
    const int p = BuscarSiguiente(buscado);
    if (p < 0)
        ctx.dialogos.Mensaje(QStringLiteral("R: ") +
                             (ContadorBusqueda == 1 ? kNingunString : kMasString));
    else
        SeleccionarCoincidencia(*Texto, p, buscado.size());
}

void PaginaEditor::ComboBox1Click() {
    QTextCharFormat formato;
    formato.setFontFamilies({ComboBox1->currentText()});
    Texto->mergeCurrentCharFormat(formato);
    Texto->setFocus();
}

void PaginaEditor::ComboBox2Click() {
    QTextCharFormat formato;
    formato.setFontPointSize(ComboBox2->currentText().toInt());
    Texto->mergeCurrentCharFormat(formato);
    Texto->setFocus();
}

} // namespace vireo
