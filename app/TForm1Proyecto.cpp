// The project commands of the "&Archivo" menu: begin, open a source, save, close, leave.
// A project spans the pages: its source is in the editor, its program in the program grids.
#include "app/TForm1.h"

#include "base/Mensajes.h"
#include "debugwindows/ControlDepuracion.h"
#include "memory/IntelHex.h"
#include "source/ArchivoFuente.h"
#include "source/CatalogoEjemplos.h"
#include "source/PaginaEditor.h"
#include "views/PaginaPrograma.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace vireo {

namespace {

const QString kPregunta = QStringLiteral("Desea guardar su proyecto??");
const QString kNoSeSalva = QStringLiteral("No es posible salvar el archivo indicado");
const QString kMascaraAsm = QStringLiteral("*.asm");
const QString kMascaraHex = QStringLiteral("*.hex");

// The folder an open or save dialog starts in, for a remembered file path (or folder).
QString CarpetaDe(const QString& ruta) {
    if (ruta.isEmpty()) return ruta;
    const QFileInfo info(ruta);
    return info.isDir() ? ruta : info.absolutePath();
}

} // namespace

bool TForm1::ProyectoAbierto() const {
    return PageControl1->isVisibleTo(this);
}

QString TForm1::RutaFuente() const {
    return TituloEditor.mid(kPrefijoTitulo.size());
}

void TForm1::HabilitarGuardar(bool on) {
    Guardar1->setEnabled(on);
    ToolButton3->setEnabled(on);
}

void TForm1::HabilitarEnsamblar(bool on) {
    TabSheet1->HabilitarEnsamblar(on);
    Ensamblar1->setEnabled(on);
}

QString TForm1::NombrePropuesto(const QString& mascara, const QString& otraMascara) const {
    const QString& ultimo = DialogAbrir1.nombre;
    return (ultimo.isEmpty() || ultimo == otraMascara) ? mascara : ultimo;
}

void TForm1::Nuevo1Click() {
    PageControl1->setCurrentWidget(TabSheet1);
    if (ProyectoAbierto()) {
        switch (ctx.dialogos.Pregunta(kPregunta)) {
        case Respuesta::Si:
            // Saved or not, the text stays as the start of the new, unnamed project.
            Guardar1Click();
            break;
        case Respuesta::No:
            PonerTitulo(kPrefijoTitulo);
            TabSheet1->CerrarEditor();
            break;
        case Respuesta::Cancelar:
            return;
        }
    } else {
        PageControl1->show();
    }
    HabilitarEnsamblar(false);
    HabilitarGuardar(true);
    Cerrar1->setEnabled(true);
    HabilitarEdicion(true);
    VaciarProyecto();
}

// What a new or closed project starts from: both titles bare, the grids blank, the program
// image erased.
void TForm1::VaciarProyecto() {
    TituloEditor = kPrefijoTitulo;
    TituloPrograma = kPrefijoTitulo;
    PonerTitulo(kPrefijoTitulo);
    for (const int codigo : {32, 64, 80, 512})
        InicializarRejillas(codigo);
    ctx.memoria.BorrarImagenPrograma();
}

void TForm1::Abrir1Click() {
    // Opening replaces the editor's text: unsaved edits are not dropped without a word.
    if (ProyectoAbierto() && TabSheet1->TextoModificado() && !DejarProyecto()) return;
    DialogAbrir1.nombre = kMascaraAsm;
    DialogAbrir1.extension = QStringLiteral("asm");
    DialogAbrir1.filtro = QStringLiteral("Archivo fuente|*.asm|Todos los archivos|*.*");
    DialogAbrir1.directorio = CarpetaDe(ctx.config.RutaAsm);
    const std::optional<QString> ruta = ctx.dialogos.AbrirArchivo(DialogAbrir1);
    if (!ruta) return;
    AbrirFuente(*ruta);
}

const QString TForm1::kPrimerEjemplo = QStringLiteral("pantallas/lcd_hola");

bool TForm1::AbrirEjemplo(const QString& temaYNombre) {
    const Ejemplo* ejemplo = ejemplos_ ? ejemplos_->Buscar(temaYNombre) : nullptr;
    if (!ejemplo) return false;
    if (ProyectoAbierto() && TabSheet1->TextoModificado() && !DejarProyecto()) return false;
    const QString carpeta = CatalogoEjemplos::CarpetaUsuario();
    const QString copia = CatalogoEjemplos::Copia(*ejemplo, carpeta);
    bool aparte = false;
    if (QFileInfo::exists(copia)) {
        // The copy keeps the student's edits: a fresh one goes beside it.
        switch (ctx.dialogos.Pregunta(
            QStringLiteral("Ya tiene una copia del ejemplo \u00AB%1\u00BB en %2.\n\n"
                           "S\u00ED: abrir su copia, con sus cambios.\n"
                           "No: abrir una copia nueva del ejemplo, junto a la suya.")
                .arg(ejemplo->titulo, QDir::toNativeSeparators(copia)))) {
        case Respuesta::Si:
            return AbrirFuente(copia);
        case Respuesta::No:
            aparte = true;
            break;
        case Respuesta::Cancelar:
            return false;
        }
    }
    QString error;
    const QString ruta = CatalogoEjemplos::Copiar(*ejemplo, carpeta, aparte, &error);
    if (ruta.isEmpty()) {
        ctx.dialogos.Caja(error, mensajes::kError);
        return false;
    }
    return AbrirFuente(ruta);
}

bool TForm1::AbrirFuente(const QString& ruta) {
    const std::optional<TextoFuente> fuente = LeerFuente(ruta);
    if (!fuente) {
        ctx.dialogos.Mensaje(QStringLiteral("No es posible cargar el archivo indicado"));
        return false;
    }
    TabSheet1->PonerTexto(fuente->texto, fuente->codificacion);
    TituloEditor = kPrefijoTitulo + ruta;
    PonerTitulo(TituloEditor);
    ctx.config.RutaAsm = ruta;
    GuardarConfiguracion();
    if (!ProyectoAbierto()) {
        PageControl1->show();
        HabilitarGuardar(true);
        Cerrar1->setEnabled(true);
    }
    PageControl1->setCurrentWidget(TabSheet1);
    HabilitarEnsamblar(true);
    // the breakpoints kept beside the source
    if (Depuracion) Depuracion->FuenteAbierta();
    return true;
}

bool TForm1::GuardarFuenteComo() {
    DialogSalvar1.extension = QStringLiteral("asm");
    DialogSalvar1.filtro = QStringLiteral("Archivo fuente|*.asm|Todos los archivos|*.*");
    DialogSalvar1.directorio = CarpetaDe(RutaFuente());
    // A source with a file of its own, opened or saved, is proposed by that name: never by the
    // name of another file opened before it, which one Enter would overwrite.
    DialogSalvar1.nombre =
        RutaFuente().isEmpty() ? NombrePropuesto(kMascaraAsm, kMascaraHex) : RutaFuente();
    const std::optional<QString> ruta = ctx.dialogos.GuardarArchivo(DialogSalvar1);
    if (!ruta) return false;
    if (!TabSheet1->EscribirFuente(*ruta)) {
        ctx.dialogos.Mensaje(kNoSeSalva);
        return false;
    }
    TituloEditor = kPrefijoTitulo + *ruta;
    PonerTitulo(TituloEditor);
    ctx.config.RutaAsm = *ruta;
    GuardarConfiguracion();
    HabilitarEnsamblar(true);
    return true;
}

void TForm1::GuardarHexComo() {
    DialogSalvar1.extension = QStringLiteral("hex");
    DialogSalvar1.filtro = QStringLiteral("Archivo hexadecimal|*.hex|Todos los archivos|*.*");
    DialogSalvar1.directorio = CarpetaDe(TituloPrograma.mid(kPrefijoTitulo.size()));
    DialogSalvar1.nombre = NombrePropuesto(kMascaraHex, kMascaraAsm);
    const std::optional<QString> ruta = ctx.dialogos.GuardarArchivo(DialogSalvar1);
    if (!ruta) return;
    ctx.config.RutaHex = *ruta;
    GuardarConfiguracion();
    if (GuardarHex(ctx.memoria, *ruta) == 0) ctx.dialogos.Mensaje(mensajes::kFalloGuardarHex);
}

void TForm1::Guardar1Click() {
    QWidget* pagina = PageControl1->currentWidget();
    if (pagina == TabSheet1)
        GuardarFuenteComo();
    else if (pagina == TabSheet2)
        GuardarHexComo();
    else
        ctx.dialogos.Mensaje(QStringLiteral("Vireo no guarda M.Ram ni M.Eeprom"));
}

// The save of a project that is being closed: the file name last opened is proposed, the other
// settings of the save dialog stay, and RutaAsm is left alone. False when nothing was written.
bool TForm1::GuardarProyecto() {
    DialogSalvar1.nombre = DialogAbrir1.nombre;
    const std::optional<QString> ruta = ctx.dialogos.GuardarArchivo(DialogSalvar1);
    if (!ruta) return false;
    if (!TabSheet1->EscribirFuente(*ruta)) {
        ctx.dialogos.Mensaje(kNoSeSalva);
        return false;
    }
    return true;
}

void TForm1::Cerrar1Click() {
    if (ProyectoAbierto() && !DejarProyecto()) return;
    TabSheet1->CerrarEditor();
    Cerrar1->setEnabled(false);
    HabilitarGuardar(false);
    HabilitarEnsamblar(false);
    PageControl1->hide();
    HabilitarEdicion(false);
    VaciarProyecto();
}

void TForm1::Salir1Click() {
    if (ProyectoAbierto() && !DejarProyecto()) return;
    SalidaConfirmada = true;
    close();
    SalidaConfirmada = false;
}

bool TForm1::ConfirmarCierre() {
    if (SalidaConfirmada || !ProyectoAbierto() || !TabSheet1->TextoModificado()) return true;
    return DejarProyecto();
}

// The question before the project's text goes: Yes saves, No lets it go, Cancel keeps it.
// False when the command must stop: Cancel, or a Yes whose save was cancelled or failed,
// so that the text is never lost without the user's word.
bool TForm1::DejarProyecto() {
    switch (ctx.dialogos.Pregunta(kPregunta)) {
    case Respuesta::Si:
        return GuardarProyecto();
    case Respuesta::No:
        return true;
    case Respuesta::Cancelar:
        break;
    }
    return false;
}

} // namespace vireo
