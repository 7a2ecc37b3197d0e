/*
 * Ties the source editor, the program page and the debug panel to one SesionDepuracion. Three
 * breakpoint lists are kept here: line marks (lineas_), data breakpoints by register name (datos_)
 * and breakpoints by program address (direcciones_). Only the first two are saved beside the
 * source. Every change to them ends in Sincronizar, which clears the debugger's breakpoints and
 * adds them all again, recording the new ids in idsLinea_, idsDato_ and idsDireccion_, parallel to
 * those lists. MostrarPuntos then redraws the breakpoints window and the program page from those
 * ids, and Detenida moves the execution line, the PC mark and the status text after each stop.
 */
#include "debugwindows/ControlDepuracion.h"

#include "debugwindows/PanelDepuracion.h"
#include "debugwindows/SesionDepuracion.h"
#include "debugwindows/VentanaDiagnosticos.h"
#include "debugwindows/VentanaInspeccion.h"
#include "debugwindows/VentanaPuntosParada.h"
#include "frame/Anfitrion.h"
#include "memory/Memoria.h"
#include "source/EditorCodigo.h"
#include "views/PaginaPrograma.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QSet>
#include <QTextBlock>

namespace vireo {

ControlDepuracion::ControlDepuracion(Anfitrion& anfitrion, EditorCodigo& editor,
                                     PaginaPrograma& programa, Marco marco)
    : QObject(&anfitrion.ventana()), editor_(editor), programa_(programa),
      memoria_(anfitrion.ctx.memoria), marco_(std::move(marco)), anfitrion_(anfitrion) {
    // The session has this object as its QObject parent and is deleted with it; the panel is
    // parented to the main window instead.
    sesion_ = new SesionDepuracion(this);
    panel_ = new PanelDepuracion(*sesion_, &anfitrion.ventana());
    panel_->hide();
    connect(sesion_, &SesionDepuracion::detenida, this, &ControlDepuracion::Detenida);
    connect(sesion_, &SesionDepuracion::enMarchaCambiada, this, [this](bool enMarcha) {
        // Going back to stopped keeps the previous status text; the text for the stop itself is
        // written by Detenida.
        estado_ = enMarcha ? QStringLiteral("Depuración: en marcha") : estado_;
        MostrarEstado();
        panel_->inspeccion->Actualizar();
        emit enMarchaCambiada(enMarcha);
    });
    // lineas_ is not touched here; it follows the editor's marks only through
    // puntosParadaCambiados and MarcasCambiadas.
    connect(&editor_, &EditorCodigo::margenPulsado, this,
            [this](int linea) { editor_.AlternarPuntoParada(linea); });
    connect(&editor_, &EditorCodigo::puntosParadaCambiados, this,
            &ControlDepuracion::MarcasCambiadas);
    VentanaPuntosParada* v = panel_->puntos;
    connect(v, &VentanaPuntosParada::activaCambiada, this, [this](bool dato, int clave, bool on) {
        // For a row that is not a data breakpoint, a key equal to -1 - address picks an address
        // breakpoint, which lives only in memory, so nothing is saved. Any other key is a line
        // number.
        if (PuntoDireccion* p = dato ? nullptr : Direccion(clave)) {
            p->activa = on;
            Sincronizar();
        } else if (!dato) {
            FijarActiva(clave, on);
        } else if (clave >= 0 && clave < datos_.size()) {
            datos_[clave].activa = on;
            Sincronizar();
            Guardar();
        }
    });
    connect(v, &VentanaPuntosParada::condicionCambiada, this, &ControlDepuracion::FijarCondicion);
    connect(v, &VentanaPuntosParada::quitarPedido, this, [this](bool dato, int clave) {
        if (PuntoDireccion* p = dato ? nullptr : Direccion(clave)) {
            AlternarDireccion(p->direccion);
        } else if (!dato) {
            // A line row's key is its line number, so toggling that editor mark removes the
            // breakpoint.
            editor_.AlternarPuntoParada(clave);
        } else if (clave >= 0 && clave < datos_.size()) {
            datos_.removeAt(clave);
            Sincronizar();
            Guardar();
        }
    });
    connect(v, &VentanaPuntosParada::datoPedido, this,
            [this](const QString& nombre, int tipo) { AnadirPuntoDato(nombre, tipo == 1); });
    connect(panel_->diagnosticos, &VentanaDiagnosticos::irALinea, this, [this](int direccion) {
        const ArchivoCod* cod = sesion_->cod();
        if (!cod) return;
        // The editor jumps only when the diagnostic's address belongs to a line of the source open
        // in the editor.
        if (const auto l = cod->Linea(direccion); l && l->fuente == IndiceFuente())
            editor_.IrALinea(l->linea);
    });
    // Debugging starts disabled; Iniciar enables it.
    CrearOrdenes();
    CrearBarra();
    ConectarOrdenes();
    HabilitarDepuracion(false, false);
}

ControlDepuracion::~ControlDepuracion() = default;

bool ControlDepuracion::depurando() const {
    return sesion_->activa();
}

// The index, in the .cod's list of sources, of the file open in the editor, compared by absolute
// path; -1 without a .cod or when that file is not listed. Every line lookup checks it, so lines
// from other sources are never marked in this editor.
int ControlDepuracion::IndiceFuente() const {
    const ArchivoCod* cod = sesion_->cod();
    const QString ruta = marco_.rutaFuente ? marco_.rutaFuente() : QString();
    if (!cod || ruta.isEmpty()) return -1;
    const QString buscada = QFileInfo(ruta).absoluteFilePath();
    for (int i = 0; i < cod->Fuentes().size(); ++i)
        if (QFileInfo(cod->RutaFuente(i)).absoluteFilePath() == buscada) return i;
    return -1;
}

int ControlDepuracion::LineaActual() const {
    if (!sesion_->activa() || !sesion_->cod()) return 0;
    const auto l = sesion_->cod()->Linea(sesion_->pic().pc());
    return l && l->fuente == IndiceFuente() ? l->linea : 0;
}

void ControlDepuracion::Iniciar() {
    if (depurando()) return;
    // Words outside the user range stay -1. A user word is built from two bytes, high byte first:
    // 0x28 then 0x05 gives 0x2805. An erased word, 0x3FFF, also becomes -1.
    std::array<int, sim::Pic16F87x::kProgramWords> palabras;
    palabras.fill(-1);
    for (int a = kPrimeraPalabraUsuario; a <= kUltimaPalabraUsuario; ++a) {
        const int i = IndiceEnImagen(a);
        palabras[std::size_t(a)] = memoria_.ImagenPrograma[std::size_t(i)] << 8 |
                                   memoria_.ImagenPrograma[std::size_t(i + 1)];
        if (palabras[std::size_t(a)] == 0x3FFF) palabras[std::size_t(a)] = -1;
    }
    const QString hex = marco_.rutaHex ? marco_.rutaHex() : QString();
    QString cod;
    if (!hex.isEmpty()) {
        const QFileInfo i(hex);
        // The .cod is looked for beside the hex with the same base name: "salida/prog.v2.hex"
        // gives "salida/prog.v2.cod".
        cod = i.dir().filePath(i.completeBaseName() + QStringLiteral(".cod"));
    }
    HabilitarDepuracion(true, false);
    panel_->show();
    sesion_->Iniciar(palabras, cod, hex, kPrimeraPalabraUsuario,
                     marco_.placaVirtual ? marco_.placaVirtual() : nullptr,
                     marco_.picPlaca ? marco_.picPlaca() : sim::PicModel::F877);
    // Sincronizar needs the session to be active, so it runs after sesion_->Iniciar; Detenida then
    // shows where the new session stands.
    panel_->diagnosticos->Aplicar();
    Sincronizar();
    Detenida();
}

void ControlDepuracion::Detener() {
    if (!depurando()) return;
    // The session ends first. Then 0 and -1 clear the execution line and the PC mark, and the
    // breakpoints window is redrawn without hit counts or ids.
    sesion_->Terminar();
    editor_.MostrarLineaEjecucion(0);
    programa_.MostrarPc(-1);
    estado_.clear();
    panel_->Actualizar();
    MostrarPuntos();
    HabilitarDepuracion(false, false);
    MostrarEstado();
}

void ControlDepuracion::Continuar() {
    sesion_->Continuar();
}
void ControlDepuracion::Pausar() {
    sesion_->Pausar();
}
void ControlDepuracion::PasoAPaso() {
    sesion_->PasoAPaso();
}
void ControlDepuracion::PasoPorEncima() {
    sesion_->PasoPorEncima();
}
void ControlDepuracion::SalirDeRutina() {
    sesion_->SalirDeRutina();
}
void ControlDepuracion::ReinicioEncendido() {
    sesion_->ReinicioEncendido();
}
void ControlDepuracion::ReinicioMclr() {
    sesion_->ReinicioMclr();
}
void ControlDepuracion::PasoAtras() {
    sesion_->PasoAtras();
}
void ControlDepuracion::Retroceder() {
    sesion_->Retroceder();
}

void ControlDepuracion::HastaCursor() {
    const ArchivoCod* cod = sesion_->cod();
    const int fuente = IndiceFuente();
    if (!depurando() || !cod || fuente < 0) return;
    // A line without code runs to the next one that has some.
    for (int l = editor_.lineaActual(); l <= editor_.blockCount(); ++l) {
        const int direccion = cod->Direccion(fuente, l);
        if (direccion >= 0) {
            sesion_->HastaDireccion(direccion);
            return;
        }
    }
}

void ControlDepuracion::AlternarPuntoParada() {
    // While the program page is visible, the toggle applies to its selected address rather than to
    // the editor's line.
    if (programa_.isVisible()) {
        if (const int direccion = programa_.DireccionSeleccionada(); direccion >= 0)
            AlternarDireccion(direccion);
        return;
    }
    editor_.AlternarPuntoParada(editor_.lineaActual());
}

int ControlDepuracion::LineaDe(int direccion) const {
    const ArchivoCod* cod = sesion_->cod();
    if (!cod || IndiceFuente() < 0) return 0;
    const auto l = cod->Linea(direccion);
    return l && l->fuente == IndiceFuente() ? l->linea : 0;
}

// In the breakpoints window a breakpoint by address has the key -1 - address; a line's is
// its line, from 1.
PuntoDireccion* ControlDepuracion::Direccion(int clave) {
    // Address 0x10 has the key -17, which can never be a line's key because lines start at 1.
    for (PuntoDireccion& p : direcciones_)
        if (-1 - p.direccion == clave) return &p;
    return nullptr;
}

void ControlDepuracion::AlternarDireccion(int direccion) {
    // An address that has a line in the open source is turned into a line mark instead, so it is
    // saved with that source.
    if (const int linea = LineaDe(direccion)) {
        editor_.AlternarPuntoParada(linea);
        return;
    }
    if (PuntoDireccion* p = Direccion(-1 - direccion))
        direcciones_.removeAt(int(p - direcciones_.data()));
    else
        direcciones_.append({direccion, {}, 0, true});
    Sincronizar();
}

void ControlDepuracion::InspeccionarPalabra() {
    QTextCursor c = editor_.textCursor();
    QString palabra = c.selectedText().trimmed();
    if (palabra.isEmpty()) {
        const QString linea = c.block().text();
        int a = c.positionInBlock();
        int b = a;
        // With nothing selected, the word grows in both directions from the cursor over letters,
        // digits and underscores. A cursor inside "contador" in "INCF contador,F" gives
        // "contador".
        const auto parte = [](QChar ch) { return ch.isLetterOrNumber() || ch == QLatin1Char('_'); };
        while (a > 0 && parte(linea[a - 1]))
            --a;
        while (b < linea.size() && parte(linea[b]))
            ++b;
        palabra = linea.mid(a, b - a);
    }
    if (palabra.isEmpty()) return;
    panel_->show();
    panel_->inspeccion->Anadir(palabra);
}

void ControlDepuracion::Detenida() {
    // Stops that arrive after the session has ended are ignored.
    if (!sesion_->activa()) return;
    const ArchivoCod* cod = sesion_->cod();
    const int pc = sesion_->pic().pc();
    int linea = 0;
    if (cod) {
        if (const auto l = cod->Linea(pc)) {
            if (l->fuente != IndiceFuente() && marco_.abrirFuente)
                marco_.abrirFuente(cod->RutaFuente(l->fuente));
            // IndiceFuente is read again after abrirFuente, so when the stop's file has just
            // become the open one, its line is marked.
            if (l->fuente == IndiceFuente()) linea = l->linea;
        }
    }
    editor_.MostrarLineaEjecucion(linea);
    programa_.MostrarPc(pc);
    panel_->Actualizar();
    MostrarPuntos();
    // The PC as four upper-case hex digits: 0x1a gives "001A".
    QString donde = QStringLiteral("%1").arg(pc, 4, 16, QLatin1Char('0')).toUpper();
    if (cod && !cod->EtiquetaYDesplazamiento(pc).isEmpty())
        donde += QStringLiteral(" (") + cod->EtiquetaYDesplazamiento(pc) + QLatin1Char(')');
    const bool virtualPropia = sesion_->placaPropia();
    // The status text says whether the session runs on its own virtual board or on the shared one.
    estado_ = QStringLiteral("Depuración en %1: %2 en %3")
                  .arg(virtualPropia ? QStringLiteral("una placa virtual propia (la placa real no "
                                                      "se toca)")
                                     : QStringLiteral("la placa virtual"),
                       sesion_->motivo(), donde);
    if (!sesion_->aviso().isEmpty()) estado_ += QStringLiteral(". ") + sesion_->aviso();
    MostrarEstado();
}

// The marks move with their lines: their properties follow them in order.
void ControlDepuracion::MarcasCambiadas() {
    const QList<int> nuevas = editor_.PuntosParada();
    QList<PuntoLinea> antes = lineas_;
    lineas_.clear();
    // With the same number of marks, edits have only moved them, so properties pass on in order:
    // marks at 5 and 9 that become 6 and 10 keep their conditions. Otherwise each mark takes the
    // properties of an old one on the same line, and a new mark gets the defaults.
    if (nuevas.size() == antes.size()) {
        for (int i = 0; i < nuevas.size(); ++i) {
            antes[i].linea = nuevas[i];
            lineas_.append(antes[i]);
        }
    } else {
        for (int l : nuevas) {
            PuntoLinea p;
            p.linea = l;
            for (const PuntoLinea& a : antes)
                if (a.linea == l) p = a;
            lineas_.append(p);
        }
    }
    Sincronizar();
    Guardar();
}

void ControlDepuracion::FijarCondicion(int linea, const QString& condicion, int cuenta) {
    if (PuntoDireccion* p = Direccion(linea)) {
        p->condicion = condicion;
        // A negative hit count is stored as 0.
        p->cuenta = qMax(0, cuenta);
        Sincronizar();
        // Address breakpoints are not saved, so Guardar is not called for them.
        return;
    }
    for (PuntoLinea& p : lineas_)
        if (p.linea == linea) {
            p.condicion = condicion;
            p.cuenta = qMax(0, cuenta);
        }
    Sincronizar();
    Guardar();
}

void ControlDepuracion::FijarActiva(int linea, bool activa) {
    for (PuntoLinea& p : lineas_)
        if (p.linea == linea) p.activa = activa;
    Sincronizar();
    Guardar();
}

void ControlDepuracion::AnadirPuntoDato(const QString& nombre, bool cambio) {
    datos_.append({nombre, cambio, true});
    Sincronizar();
    Guardar();
}

void ControlDepuracion::FuenteAbierta() {
    const QString ruta = marco_.rutaFuente ? marco_.rutaFuente() : QString();
    QList<PuntoLinea> lineas;
    // Leer replaces datos_ directly, but reads the line breakpoints into a local list.
    ArchivoPuntosParada::Leer(ruta, lineas, datos_);
    QList<int> numeros;
    for (const PuntoLinea& p : lineas)
        numeros.append(p.linea);
    // While the marks are placed, Guardar does nothing, so the file just read is not rewritten
    // from a partial list.
    sincronizando_ = true;
    editor_.PonerPuntosParada(numeros);
    sincronizando_ = false;
    lineas_.clear();
    const QList<int> puestas = editor_.PuntosParada();
    // Only saved lines the editor actually marked are kept, each with its saved properties.
    for (const PuntoLinea& p : lineas)
        if (puestas.contains(p.linea)) lineas_.append(p);
    Sincronizar();
}

void ControlDepuracion::Guardar() {
    // Nothing is saved while marks are being placed, or when there is no callback that gives the
    // source path.
    if (sincronizando_ || !marco_.rutaFuente) return;
    ArchivoPuntosParada::Guardar(marco_.rutaFuente(), lineas_, datos_);
}

// The debugger's breakpoints made again from the marks and the data breakpoints.
void ControlDepuracion::Sincronizar() {
    // The ids are cleared even without a session, so MostrarPuntos then shows no ids and no hits.
    idsLinea_.clear();
    idsDato_.clear();
    idsDireccion_.clear();
    if (sesion_->activa()) {
        sim::Debugger& d = sesion_->debugger();
        // Every breakpoint is added again, so ids change on each sync; only the id lists map the
        // rows to them.
        d.clearBreakpoints();
        const ArchivoCod* cod = sesion_->cod();
        const int fuente = IndiceFuente();
        for (const PuntoLinea& p : lineas_) {
            int id = 0;
            if (cod && fuente >= 0) {
                for (int l = p.linea; l <= p.linea + 50 && id == 0; ++l) {
                    const int direccion = cod->Direccion(fuente, l);
                    if (direccion < 0) continue;
                    id = d.addBreakpoint(direccion, p.condicion, p.cuenta);
                    // The same condition text would fail on every later line too, so the search
                    // ends here.
                    if (id == 0) break; // a condition that is not one
                }
                // A disabled mark is still added and then disabled, so it keeps an id and its hit
                // count.
                if (id && !p.activa) d.setEnabled(id, false);
            }
            idsLinea_.append(id);
        }
        for (const PuntoDato& p : datos_) {
            int id = 0;
            const std::optional<int> r = d.registerNamed(p.nombre);
            // registerNamed gives -1 for W, so W cannot take a data breakpoint; its id stays 0 and
            // the row reads as an unknown name.
            if (r && *r >= 0) {
                id = d.addDataBreakpoint(*r, p.cambio ? sim::DataBreakpoint::Kind::Changed
                                                      : sim::DataBreakpoint::Kind::Written);
                if (!p.activa) d.setEnabled(id, false);
            }
            idsDato_.append(id);
        }
        for (const PuntoDireccion& p : direcciones_) {
            // Address breakpoints go straight to their address, without the search for a line with
            // code.
            const int id = d.addBreakpoint(p.direccion, p.condicion, p.cuenta);
            if (id && !p.activa) d.setEnabled(id, false);
            idsDireccion_.append(id);
        }
    }
    MostrarPuntos();
}

void ControlDepuracion::MostrarPuntos() {
    const QString nombre =
        marco_.rutaFuente ? QFileInfo(marco_.rutaFuente()).fileName() : QString();
    // Looks up the hit count by id among both kinds of breakpoint; 0 without a session or for id
    // 0.
    const auto aciertos = [this](int id) {
        if (!sesion_->activa() || id == 0) return 0;
        for (const auto& b : sesion_->debugger().breakpoints())
            if (b.id == id) return b.hits;
        for (const auto& b : sesion_->debugger().dataBreakpoints())
            if (b.id == id) return b.hits;
        return 0;
    };
    QList<VentanaPuntosParada::Fila> filas;
    for (int i = 0; i < lineas_.size(); ++i) {
        const PuntoLinea& p = lineas_[i];
        QString lugar = QStringLiteral("%1:%2").arg(nombre).arg(p.linea);
        // An id of 0 is only reported as a problem while a session is active, since without one
        // every id is 0.
        if (sesion_->activa() && i < idsLinea_.size() && idsLinea_[i] == 0)
            lugar += QStringLiteral(" (sin código o condición no válida)");
        // The row holds the data flag, the key, the place, the condition, the count, the hits and
        // whether it is active.
        filas.append({false, p.linea, lugar, p.condicion, p.cuenta,
                      aciertos(i < idsLinea_.size() ? idsLinea_[i] : 0), p.activa});
    }
    for (int i = 0; i < datos_.size(); ++i) {
        const PuntoDato& p = datos_[i];
        QString lugar = p.nombre + (p.cambio ? QStringLiteral(" (al cambiar)")
                                             : QStringLiteral(" (al escribirse)"));
        if (sesion_->activa() && i < idsDato_.size() && idsDato_[i] == 0)
            lugar += QStringLiteral(" (nombre desconocido)");
        filas.append(
            {true, i, lugar, {}, 0, aciertos(i < idsDato_.size() ? idsDato_[i] : 0), p.activa});
    }
    const ArchivoCod* cod = sesion_->activa() ? sesion_->cod() : nullptr;
    for (int i = 0; i < direcciones_.size(); ++i) {
        const PuntoDireccion& p = direcciones_[i];
        QString lugar = QStringLiteral("Dirección ") +
                        QStringLiteral("%1").arg(p.direccion, 4, 16, QLatin1Char('0')).toUpper();
        if (cod && !cod->EtiquetaYDesplazamiento(p.direccion).isEmpty())
            lugar +=
                QStringLiteral(" (") + cod->EtiquetaYDesplazamiento(p.direccion) + QLatin1Char(')');
        if (sesion_->activa() && i < idsDireccion_.size() && idsDireccion_[i] == 0)
            lugar += QStringLiteral(" (condición no válida)");
        filas.append({false, -1 - p.direccion, lugar, p.condicion, p.cuenta,
                      aciertos(i < idsDireccion_.size() ? idsDireccion_[i] : 0), p.activa});
    }
    panel_->puntos->Mostrar(filas);

    // The program page marks every address a breakpoint stands on.
    QSet<int> marcas;
    // Address breakpoints are marked even without a session. With one, every debugger breakpoint
    // is marked too, including the addresses that line marks resolved to.
    for (const PuntoDireccion& p : direcciones_)
        marcas.insert(p.direccion);
    if (sesion_->activa())
        for (const auto& b : sesion_->debugger().breakpoints())
            marcas.insert(b.address);
    programa_.MostrarPuntosParada(marcas);
}

} // namespace vireo
