// Editing the value cells of the EEPROM grid, the RAM grid and the register panel: each value
// goes to the board as soon as it has two digits, or when its cell, its grid or the front tab
// is left with one digit typed.
#include "views/EdicionCeldas.h"

#include "base/Hex.h"
#include "base/MapaRegistros.h"
#include "base/Mensajes.h"
#include "frame/Contexto.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTableWidget>

namespace vireo {

namespace {

constexpr int kColumnaValorPanel = 2;
constexpr int kUltimaColumnaDatos = 8;

// A window that loses or regains activation (a message box, a menu, another program) leaves
// the grid's focus where it was: only a real move of the focus ends or starts an edit.
bool CambiaFoco(const QEvent* evento) {
    const Qt::FocusReason razon = static_cast<const QFocusEvent*>(evento)->reason();
    return razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason;
}

// The keys the cells take: characters, plus Backspace, Enter and Esc, which drop the value.
// Tab, arrows, function keys and Ctrl/Alt chords keep their navigation and shortcut roles.
bool EsTeclaDeCelda(const QKeyEvent& tecla) {
    if (tecla.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (tecla.key() == Qt::Key_Tab || tecla.key() == Qt::Key_Backtab) return false;
    const QString texto = tecla.text();
    if (texto.size() != 1) return false;
    const QChar c = texto.front();
    return c.isPrint() || c == u'\b' || c == u'\r' || c == QChar(27);
}

QString TextoCelda(const QTableWidget& rejilla, int fila, int columna) {
    const QTableWidgetItem* celda = rejilla.item(fila, columna);
    return celda ? celda->text() : QString();
}

} // namespace

void EstadoEdicion::CeldaNueva(const QString& texto) {
    SeleccionHecha = true;
    EditX = texto;
    Edit2.clear();
    NumDigitos = 0;
    ValorNuevo = false;
    ContadorCambios = 0;
    SaltarEnvio = true;
}

void EstadoEdicion::TecleoOlvidado() {
    NumDigitos = 0;
    ValorNuevo = false;
}

void EstadoEdicion::RejillaEntrada() {
    TecleoOlvidado();
    SaltarEnvio = true;
    SeleccionHecha = false;
}

void EstadoEdicion::EdicionTerminada() {
    RejillaEntrada();
    ContadorCambios = 0;
}

EdicionCeldas::EdicionCeldas(Contexto& contexto, QTableWidget& eeprom, QTableWidget& ram,
                             QTableWidget& panel, MostrarRam mostrarRam,
                             std::function<HojaDatos()> hojaDelante, QObject* padre)
    : QObject(padre), ctx_(contexto), eeprom_(eeprom), ram_(ram), panel_(panel),
      mostrarRam_(std::move(mostrarRam)), hojaDelante_(std::move(hojaDelante)) {
    for (QTableWidget* rejilla : {&eeprom_, &ram_, &panel_}) {
        // The value goes to the board as it is typed, not through Qt's cell editor.
        rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
        rejilla->installEventFilter(this);
        connect(rejilla, &QTableWidget::cellClicked, this, [this] { SGRamClick(); });
    }
    connect(&eeprom_, &QTableWidget::currentCellChanged, this,
            [this](int, int, int fila, int columna) { SGEpromSelectCell(fila, columna); });
    connect(&ram_, &QTableWidget::currentCellChanged, this,
            [this](int, int, int fila, int columna) { SGRamSelectCell(fila, columna); });
    connect(&panel_, &QTableWidget::currentCellChanged, this,
            [this](int, int, int fila, int columna) { SGSFRSelectCell(fila, columna); });
}

bool EdicionCeldas::eventFilter(QObject* objeto, QEvent* evento) {
    switch (evento->type()) {
    case QEvent::KeyPress: {
        const auto& tecla = *static_cast<QKeyEvent*>(evento);
        if (!EsTeclaDeCelda(tecla)) break;
        const QChar c = tecla.text().front();
        if (objeto == &panel_)
            SGSFRKeyPress(c);
        else
            SGRamKeyPress(c);
        // What the grid's cell editor would report after the key: the cell's new text.
        if (estado_.RejillaActual == &eeprom_)
            SGEpromSetEditText();
        else if (estado_.RejillaActual == &ram_)
            SGRamSetEditText();
        else if (estado_.RejillaActual == &panel_)
            SGSFRSetEditText();
        return true;
    }
    case QEvent::FocusIn:
        if (!CambiaFoco(evento)) break;
        if (objeto == &eeprom_)
            SGEpromEnter();
        else if (objeto == &ram_)
            SGRamEnter();
        else
            SGSFREnter();
        break;
    case QEvent::FocusOut:
        if (!CambiaFoco(evento)) break;
        if (objeto == &eeprom_)
            SGEpromExit();
        else if (objeto == &ram_)
            SGRamExit();
        else
            SGSFRExit();
        break;
    default:
        break;
    }
    return QObject::eventFilter(objeto, evento);
}

QString EdicionCeldas::SGRamGetEditMask(int, int) const {
    return QStringLiteral("aa");
}

void EdicionCeldas::SGRamKeyPress(QChar tecla) {
    const HojaDatos hoja = hojaDelante_();
    if (hoja == HojaDatos::Ram)
        TeclaCelda(ram_, tecla.toUpper());
    else if (hoja == HojaDatos::Eeprom)
        TeclaCelda(eeprom_, tecla.toUpper());
}

void EdicionCeldas::SGSFRKeyPress(QChar tecla) {
    TeclaCelda(panel_, tecla.toUpper());
}

void EdicionCeldas::TeclaCelda(QTableWidget& rejilla, QChar tecla) {
    const int fila = rejilla.currentRow();
    const int columna = rejilla.currentColumn();
    if (!EsCeldaValor(rejilla, fila, columna)) return;
    EstadoEdicion& e = estado_;
    if (!e.SeleccionHecha) {
        // No cell has been selected since the grid got the focus: EditX still describes
        // another cell, so take this one's text before the key changes it.
        e.SeleccionHecha = true;
        e.EditX = TextoCelda(rejilla, fila, columna);
    }
    e.RejillaActual = &rejilla;
    e.ContadorCambios = 1;
    if (e.ValorNuevo) e.TecleoOlvidado();
    if (EsDigitoHex(tecla)) {
        e.DigitosTecleados = e.DigitosTecleados.left(e.NumDigitos) + tecla;
        e.Edit2 = e.DigitosTecleados;
        e.SaltarEnvio = false;
        MostrarCeldaEditada(rejilla, fila, columna, e.Edit2);
        if (++e.NumDigitos == SGRamGetEditMask(columna, fila).size()) {
            EnviarCelda(rejilla, fila, columna);
            e.ValorNuevo = true;
        }
        return;
    }
    e.NumDigitos = 0;
    e.Edit2.clear();
    MostrarCeldaEditada(rejilla, fila, columna, e.Edit2);
}

void EdicionCeldas::SGEpromSetEditText() {
    SetEditText(eeprom_);
}
void EdicionCeldas::SGRamSetEditText() {
    SetEditText(ram_);
}
void EdicionCeldas::SGSFRSetEditText() {
    SetEditText(panel_);
}

void EdicionCeldas::SetEditText(QTableWidget& rejilla) {
    EstadoEdicion& e = estado_;
    if (e.ContadorCambios <= 0) return;
    e.ContadorCambios = 0;
    if (e.NumDigitos == SGRamGetEditMask(rejilla.currentColumn(), rejilla.currentRow()).size()) {
        e.NumDigitos = 0;
        // The value has gone: the move below must not send it again.
        e.SaltarEnvio = true;
        AvanzarCursor(rejilla, rejilla.currentColumn(), rejilla.currentRow());
    }
}

void EdicionCeldas::AvanzarCursor(QTableWidget& rejilla, int columna, int fila) {
    const int ultimaFila = rejilla.rowCount() - 1;
    if (&rejilla == &panel_)
        rejilla.setCurrentCell(fila == ultimaFila ? 1 : fila + 1, kColumnaValorPanel);
    else if (columna < kUltimaColumnaDatos)
        rejilla.setCurrentCell(fila, columna + 1);
    else
        rejilla.setCurrentCell(fila == ultimaFila ? 0 : fila + 1, 1);
}

void EdicionCeldas::CompletarEdicion(QTableWidget& rejilla, int fila, int columna) {
    EstadoEdicion& e = estado_;
    if (&rejilla != e.RejillaActual || !EsCeldaValor(rejilla, fila, columna)) return;
    if (e.NumDigitos == 0 && TextoCelda(rejilla, fila, columna).trimmed().isEmpty()) {
        e.Edit2 = e.EditX;
        MostrarCeldaEditada(rejilla, fila, columna, e.EditX);
        return;
    }
    if (e.NumDigitos != 1) return;
    e.DigitosTecleados = QStringLiteral("0") + e.DigitosTecleados.left(1);
    e.Edit2 = e.DigitosTecleados;
    MostrarCeldaEditada(rejilla, fila, columna, e.Edit2);
    e.SaltarEnvio = false;
    // The value is whole now; a second completion must not turn it into "00".
    e.NumDigitos = 2;
}

void EdicionCeldas::CompletarEdicionActiva() {
    QTableWidget* actual = estado_.RejillaActual;
    const HojaDatos hoja = hojaDelante_();
    const bool enFrente = (hoja == HojaDatos::Eeprom && actual == &eeprom_) ||
                          (hoja == HojaDatos::Ram && actual && actual != &eeprom_);
    if (enFrente) TerminarEdicion(*actual);
}

void EdicionCeldas::TerminarEdicion(QTableWidget& rejilla) {
    EstadoEdicion& e = estado_;
    if (&rejilla == e.RejillaActual) {
        const int fila = rejilla.currentRow();
        const int columna = rejilla.currentColumn();
        CompletarEdicion(rejilla, fila, columna);
        if (!e.SaltarEnvio && TextoCelda(rejilla, fila, columna) != e.EditX)
            EnviarCelda(rejilla, fila, columna);
    }
    // The cell may change before the next key (a read, a range write): take its text again then.
    e.EdicionTerminada();
}

void EdicionCeldas::SGEpromSelectCell(int filaDejada, int columnaDejada) {
    SeleccionarCelda(eeprom_, filaDejada, columnaDejada);
}
void EdicionCeldas::SGRamSelectCell(int filaDejada, int columnaDejada) {
    SeleccionarCelda(ram_, filaDejada, columnaDejada);
}
void EdicionCeldas::SGSFRSelectCell(int filaDejada, int columnaDejada) {
    SeleccionarCelda(panel_, filaDejada, columnaDejada);
}

void EdicionCeldas::SeleccionarCelda(QTableWidget& rejilla, int filaDejada, int columnaDejada) {
    EstadoEdicion& e = estado_;
    CompletarEdicion(rejilla, filaDejada, columnaDejada);
    e.SeleccionHecha = true;
    if (!e.SaltarEnvio && &rejilla == e.RejillaActual &&
        EsCeldaValor(rejilla, filaDejada, columnaDejada) &&
        TextoCelda(rejilla, filaDejada, columnaDejada) != e.EditX)
        EnviarCelda(rejilla, filaDejada, columnaDejada);
    e.RejillaActual = &rejilla;
    e.CeldaNueva(TextoCelda(rejilla, rejilla.currentRow(), rejilla.currentColumn()));
}

void EdicionCeldas::SGEpromEnter() {
    estado_.RejillaEntrada();
}
void EdicionCeldas::SGRamEnter() {
    estado_.RejillaEntrada();
}
void EdicionCeldas::SGSFREnter() {
    estado_.RejillaEntrada();
}

void EdicionCeldas::SGEpromExit() {
    TerminarEdicion(eeprom_);
}
void EdicionCeldas::SGRamExit() {
    TerminarEdicion(ram_);
}
void EdicionCeldas::SGSFRExit() {
    TerminarEdicion(panel_);
}

void EdicionCeldas::SGRamClick() {
    // A click restarts the value being typed; a digit already in the cell stays as 0d.
    if (QTableWidget* actual = estado_.RejillaActual)
        CompletarEdicion(*actual, actual->currentRow(), actual->currentColumn());
    estado_.TecleoOlvidado();
}

void EdicionCeldas::EnviarCelda(QTableWidget& rejilla, int fila, int columna) {
    EstadoEdicion& e = estado_;
    e.SaltarEnvio = true;
    bool esNumero = false;
    const int valor = e.Edit2.toInt(&esNumero, 16);
    // An emptied cell has nothing to send: it only gets its old text back.
    if (esNumero && EscribirCeldaPlaca(rejilla, fila, columna, static_cast<std::uint8_t>(valor))) {
        // The board holds the new value: it is what a dropped edit of this cell restores.
        e.EditX = e.Edit2;
        return;
    }
    e.Edit2 = e.EditX;
    MostrarCeldaEditada(rejilla, fila, columna, e.EditX);
}

bool EdicionCeldas::EscribirCeldaPlaca(QTableWidget& rejilla, int fila, int columna,
                                       std::uint8_t valor) {
    if (&rejilla == &eeprom_) {
        bool errorPic = false;
        if (!ctx_.protocolo.EscribirCeldaEeprom(static_cast<std::uint8_t>(fila * 8 + columna - 1),
                                                valor, errorPic)) {
            ctx_.dialogos.Caja(mensajes::kFalloCelda, mensajes::kError);
            return false;
        }
        if (errorPic) ctx_.dialogos.Caja(mensajes::kErrorPicEeprom, mensajes::kPicError);
        return !errorPic;
    }
    const int direccion = &rejilla == &ram_ ? fila * 8 + columna - 1 : DireccionDeFila(fila);
    if (ctx_.protocolo.EscribirCeldaRam(direccion, valor)) return true;
    ctx_.dialogos.Caja(mensajes::kFalloCelda, mensajes::kError);
    return false;
}

bool EdicionCeldas::EsCeldaValor(const QTableWidget& rejilla, int fila, int columna) const {
    if (fila < 0 || fila >= rejilla.rowCount()) return false;
    if (&rejilla == &panel_) return fila >= 1 && columna == kColumnaValorPanel;
    return columna >= 1 && columna <= kUltimaColumnaDatos;
}

void EdicionCeldas::MostrarCeldaEditada(QTableWidget& rejilla, int fila, int columna,
                                        const QString& texto) {
    if (&rejilla == &ram_)
        mostrarRam_(fila * 8 + columna - 1, texto);
    else if (&rejilla == &panel_)
        mostrarRam_(DireccionDeFila(fila), texto);
    else if (QTableWidgetItem* celda = rejilla.item(fila, columna))
        celda->setText(texto);
}

} // namespace vireo
