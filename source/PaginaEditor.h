#pragma once
// The "EDITOR" tab: the source text with its font boxes, the clipboard commands, find and
// replace, the source file's reading and writing in its encoding, and the assembler run.
// Which project is open, and the window title that names its source, are the frame's.

#include "frame/Dialogos.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QPushButton;

namespace vireo {

struct Contexto;
class BuscarReemplazar;
class EditorCodigo;
class Marco;
class TForm6;
enum class Codificacion : int;

class PaginaEditor : public QWidget {
    Q_OBJECT
public:
    PaginaEditor(Contexto& contexto, Marco& marco, QWidget* padre = nullptr);

    QWidget* ToolBar1 = nullptr;
    QComboBox* ComboBox1 = nullptr; // font family
    QComboBox* ComboBox2 = nullptr; // font size
    QPushButton* Ensamblar = nullptr;
    EditorCodigo* Texto = nullptr;
    BuscarReemplazar* Buscador = nullptr;
    int ContadorBusqueda = 0;
    TForm6* Form6 = nullptr; // the assembler's errors, set by the application

    // The encoding the text was read in, and is saved back in (source/ArchivoFuente.h).
    Codificacion CodificacionFuente{};

    // Tab stops of two dialog base units of the system font, set once the window shows.
    void FijarTabulaciones();
    bool EnsamblarHabilitado() const;
    void HabilitarEnsamblar(bool on);
    // The text from a file, read in codificacion; it counts as saved.
    void PonerTexto(const QString& texto, Codificacion codificacion);
    void CerrarEditor();
    bool TextoModificado() const;
    // Writes the text to ruta in its encoding; on success the text counts as saved.
    bool EscribirFuente(const QString& ruta);

    int BuscarSiguiente(const QString& buscado);
    void EjecutarEnsamblador();
    void GuardarAntesDeEnsamblar();
    // How a run of the assembler ended.
    enum class FinProceso { NoEncontrado, Normal, Anormal };
    FinProceso LanzarProceso(const QString& programa, const QString& ruta);
    // Brings the editor to the front with line linea (from 1) selected and the keyboard in it.
    void IrALinea(int linea);

signals:
    // An assembly ended without errors and left this HEX file.
    void ProgramaEnsamblado(const QString& rutaHex);

public slots:
    void Copiar1Click();
    void Cortar1Click();
    void Pegar1Click();
    void SeleccionarTodo1Click();
    void Buscar1Click();
    void Reemplazar1Click();
    void ComboBox1Click();
    void ComboBox2Click();
    void EnsamblarClick();
    void Ensamblar1Click();
    void DialogBuscar1Find();
    void DialogReemplazar1Find();
    // The replace button (todos false) and the replace-all button (todos true).
    void DialogReemplazar1Replace(bool todos);

private:
    void PasoBuscar(const QString& buscado);

    Contexto& ctx;
    Marco& marco_;
};

} // namespace vireo
