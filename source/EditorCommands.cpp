// The EDITOR tab: the source editor with its font tool bar, the clipboard commands, find and
// replace.
#include "app/TForm1.h"
#include "source/BuscarReemplazar.h"
#include "source/Busqueda.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace vireo {

namespace {

const QString kNingunString = QStringLiteral("No se ha encontrado ningún string");
const QString kMasString = QStringLiteral("No se han encontrado más string");

} // namespace

void TForm1::CrearPaginaEditor()
{
    auto* barra = new QToolBar(TabSheet1);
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

    Texto = new QTextEdit(TabSheet1);
    Texto->setObjectName(QStringLiteral("Texto"));
    // Sources are plain text: a paste brings the clipboard's text, never its formatting.
    Texto->setAcceptRichText(false);
    Texto->setTabChangesFocus(false);
    Texto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Texto->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    ComboBox1->setEditText(QStringLiteral("MS Sans Serif"));
    ComboBox2->setEditText(QString::number(Texto->font().pointSize()));

    auto* columna = new QVBoxLayout(TabSheet1);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addWidget(barra);
    columna->addWidget(Texto, 1);

    connect(ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Click);
    connect(ComboBox2, &QComboBox::activated, this, &TForm1::ComboBox2Click);
    connect(Ensamblar, &QPushButton::clicked, this, &TForm1::EnsamblarClick);

    Buscador = new BuscarReemplazar(*this);

    DialogAbrir1.titulo = QStringLiteral("Cargar");
    DialogSalvar1.titulo = QStringLiteral("Guardar");
    DialogSalvar1.extension = QStringLiteral("asm");
    DialogSalvar1.filtro = QStringLiteral("Archivos fuente|*.asm|Todos los archivos|*.*");
}

void TForm1::Copiar1Click() { Texto->copy(); }

void TForm1::Cortar1Click() { Texto->cut(); }

void TForm1::Pegar1Click() { Texto->paste(); }

void TForm1::SeleccionarTodo1Click() { Texto->selectAll(); }

void TForm1::Buscar1Click()
{
    Buscador->DialogBuscar1->Mostrar();
    ContadorBusqueda = 0;
}

void TForm1::Reemplazar1Click()
{
    Buscador->DialogReemplazar1->Mostrar();
    ContadorBusqueda = 0;
}

int TForm1::BuscarSiguiente(const QString& buscado) { return vireo::BuscarSiguiente(*Texto, buscado); }

namespace {

void SeleccionarCoincidencia(QTextEdit& editor, int posicion, qsizetype longitud)
{
    editor.setFocus();
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(posicion);
    cursor.setPosition(posicion + int(longitud), QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
}

} // namespace

void TForm1::PasoBuscar(const QString& buscado)
{
    ++ContadorBusqueda;
    const int p = BuscarSiguiente(buscado);
    if (p < 0)
        ctx.dialogos.Mensaje(ContadorBusqueda == 1 ? kNingunString : kMasString);
    else
        SeleccionarCoincidencia(*Texto, p, buscado.size());
}

void TForm1::DialogBuscar1Find() { PasoBuscar(Buscador->DialogBuscar1->Buscado->text()); }

void TForm1::DialogReemplazar1Find() { PasoBuscar(Buscador->DialogReemplazar1->Buscado->text()); }

void TForm1::DialogReemplazar1Replace(bool todos)
{
    const QString buscado = Buscador->DialogReemplazar1->Buscado->text();
    const QString reemplazo = Buscador->DialogReemplazar1->Reemplazo->text();
    if (todos) {
        ReemplazarTodo(*Texto, buscado, reemplazo, ContadorBusqueda);
        Texto->setFocus();
        ctx.dialogos.Mensaje(QStringLiteral("RA: ") + (ContadorBusqueda == 1 ? kNingunString : kMasString));
        return;
    }
    if (ContadorBusqueda++ != 0) {
        QTextCursor cursor = Texto->textCursor();
        cursor.insertText(reemplazo);
        Texto->setTextCursor(cursor);
    }
    const int p = BuscarSiguiente(buscado);
    if (p < 0)
        ctx.dialogos.Mensaje(QStringLiteral("R: ") + (ContadorBusqueda == 1 ? kNingunString : kMasString));
    else
        SeleccionarCoincidencia(*Texto, p, buscado.size());
}

void TForm1::ComboBox1Click()
{
    QTextCharFormat formato;
    formato.setFontFamilies({ComboBox1->currentText()});
    Texto->mergeCurrentCharFormat(formato);
    Texto->setFocus();
}

void TForm1::ComboBox2Click()
{
    QTextCharFormat formato;
    formato.setFontPointSize(ComboBox2->currentText().toInt());
    Texto->mergeCurrentCharFormat(formato);
    Texto->setFocus();
}

} // namespace vireo
