// Editing the value cells of the EEPROM grid, the RAM grid and the register panel: each value
// goes to the board as soon as it has two digits, or when its cell, its grid or the front tab
// is left with one digit typed.
#include "views/CellEditing.h"

#include "app/TForm1.h"
#include "base/MapaRegistros.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTableWidget>

namespace vireo {

namespace {

constexpr int kColumnaValorPanel = 2;
constexpr int kUltimaColumnaDatos = 8;
const QString kFalloEnvio = QStringLiteral("Fallo en Placa,no es posible enviar Celda");

bool EsDigitoHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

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

} // namespace

FiltroEdicionCeldas::FiltroEdicionCeldas(TForm1& principal)
    : QObject(&principal), principal_(principal) {}

void FiltroEdicionCeldas::vigilar(QTableWidget& rejilla) {
    rejilla.installEventFilter(this);
}

bool FiltroEdicionCeldas::eventFilter(QObject* objeto, QEvent* evento) {
    TForm1& f = principal_;
    switch (evento->type()) {
    case QEvent::KeyPress: {
        const auto& tecla = *static_cast<QKeyEvent*>(evento);
        if (!EsTeclaDeCelda(tecla)) break;
        const QChar c = tecla.text().front();
        if (objeto == f.SGSFR)
            f.SGSFRKeyPress(c);
        else
            f.SGRamKeyPress(c);
        // What the grid's cell editor would report after the key: the cell's new text.
        if (f.RejillaActual == f.SGEprom)
            f.SGEpromSetEditText();
        else if (f.RejillaActual == f.SGRam)
            f.SGRamSetEditText();
        else if (f.RejillaActual == f.SGSFR)
            f.SGSFRSetEditText();
        return true;
    }
    case QEvent::FocusIn:
        if (!CambiaFoco(evento)) break;
        if (objeto == f.SGEprom)
            f.SGEpromEnter();
        else if (objeto == f.SGRam)
            f.SGRamEnter();
        else
            f.SGSFREnter();
        break;
    case QEvent::FocusOut:
        if (!CambiaFoco(evento)) break;
        if (objeto == f.SGEprom)
            f.SGEpromExit();
        else if (objeto == f.SGRam)
            f.SGRamExit();
        else
            f.SGSFRExit();
        break;
    default:
        break;
    }
    return QObject::eventFilter(objeto, evento);
}

void TForm1::PrepararEdicionCeldas() {
    auto* filtro = new FiltroEdicionCeldas(*this);
    for (QTableWidget* rejilla : {SGEprom, SGRam, SGSFR}) {
        // The value goes to the board as it is typed, not through Qt's cell editor.
        rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
        filtro->vigilar(*rejilla);
        connect(rejilla, &QTableWidget::cellClicked, this, [this] { SGRamClick(); });
    }
    connect(SGEprom, &QTableWidget::currentCellChanged, this,
            [this](int, int, int filaDejada, int columnaDejada) {
                SGEpromSelectCell(filaDejada, columnaDejada);
            });
    connect(SGRam, &QTableWidget::currentCellChanged, this,
            [this](int, int, int filaDejada, int columnaDejada) {
                SGRamSelectCell(filaDejada, columnaDejada);
            });
    connect(SGSFR, &QTableWidget::currentCellChanged, this,
            [this](int, int, int filaDejada, int columnaDejada) {
                SGSFRSelectCell(filaDejada, columnaDejada);
            });
}

QString TForm1::SGRamGetEditMask(int, int) const {
    return QStringLiteral("aa");
}

void TForm1::SGRamKeyPress(QChar tecla) {
    const QWidget* frente = PageControl1 ? PageControl1->currentWidget() : nullptr;
    if (frente == TabSheet4)
        TeclaCelda(SGRam, tecla.toUpper());
    else if (frente == TabSheet3)
        TeclaCelda(SGEprom, tecla.toUpper());
}

void TForm1::SGSFRKeyPress(QChar tecla) {
    TeclaCelda(SGSFR, tecla.toUpper());
}

void TForm1::TeclaCelda(QTableWidget* rejilla, QChar tecla) {
    const int fila = rejilla->currentRow();
    const int columna = rejilla->currentColumn();
    if (!EsCeldaValor(rejilla, fila, columna)) return;
    if (!SeleccionHecha) {
        // No cell has been selected since the grid got the focus: EditX still describes
        // another cell, so take this one's text before the key changes it.
        SeleccionHecha = true;
        EditX = TextoCelda(rejilla, fila, columna);
    }
    RejillaActual = rejilla;
    ContadorCambios = 1;
    if (ValorNuevo) {
        ValorNuevo = false;
        NumDigitos = 0;
    }
    if (EsDigitoHex(tecla)) {
        DigitosTecleados = DigitosTecleados.left(NumDigitos) + tecla;
        Edit2 = DigitosTecleados;
        SaltarEnvio = false;
        MostrarCeldaEditada(rejilla, fila, columna, Edit2);
        if (++NumDigitos == SGRamGetEditMask(columna, fila).size()) {
            EnviarCelda(rejilla, fila, columna);
            ValorNuevo = true;
        }
        return;
    }
    NumDigitos = 0;
    Edit2.clear();
    MostrarCeldaEditada(rejilla, fila, columna, Edit2);
}

void TForm1::SGEpromSetEditText() {
    SetEditText(SGEprom);
}
void TForm1::SGRamSetEditText() {
    SetEditText(SGRam);
}
void TForm1::SGSFRSetEditText() {
    SetEditText(SGSFR);
}

void TForm1::SetEditText(QTableWidget* rejilla) {
    if (ContadorCambios <= 0) return;
    ContadorCambios = 0;
    if (NumDigitos == SGRamGetEditMask(rejilla->currentColumn(), rejilla->currentRow()).size()) {
        NumDigitos = 0;
        // The value has gone: the move below must not send it again.
        SaltarEnvio = true;
        AvanzarCursor(rejilla, rejilla->currentColumn(), rejilla->currentRow());
    }
}

void TForm1::AvanzarCursor(QTableWidget* rejilla, int columna, int fila) {
    const int ultimaFila = rejilla->rowCount() - 1;
    if (rejilla == SGSFR)
        rejilla->setCurrentCell(fila == ultimaFila ? 1 : fila + 1, kColumnaValorPanel);
    else if (columna < kUltimaColumnaDatos)
        rejilla->setCurrentCell(fila, columna + 1);
    else
        rejilla->setCurrentCell(fila == ultimaFila ? 0 : fila + 1, 1);
}

void TForm1::CompletarEdicion(QTableWidget* rejilla, int fila, int columna) {
    if (rejilla != RejillaActual || !EsCeldaValor(rejilla, fila, columna)) return;
    if (NumDigitos == 0 && TextoCelda(rejilla, fila, columna).trimmed().isEmpty()) {
        Edit2 = EditX;
        MostrarCeldaEditada(rejilla, fila, columna, EditX);
        return;
    }
    if (NumDigitos != 1) return;
    DigitosTecleados = QStringLiteral("0") + DigitosTecleados.left(1);
    Edit2 = DigitosTecleados;
    MostrarCeldaEditada(rejilla, fila, columna, Edit2);
    SaltarEnvio = false;
    // The value is whole now; a second completion must not turn it into "00".
    NumDigitos = 2;
}

void TForm1::CompletarEdicionActiva() {
    const QWidget* frente = PageControl1 ? PageControl1->currentWidget() : nullptr;
    const bool enFrente = (frente == TabSheet3 && RejillaActual == SGEprom) ||
                          (frente == TabSheet4 && RejillaActual && RejillaActual != SGEprom);
    if (enFrente) TerminarEdicion(RejillaActual);
}

void TForm1::TerminarEdicion(QTableWidget* rejilla) {
    if (rejilla == RejillaActual) {
        const int fila = rejilla->currentRow();
        const int columna = rejilla->currentColumn();
        CompletarEdicion(rejilla, fila, columna);
        if (!SaltarEnvio && TextoCelda(rejilla, fila, columna) != EditX)
            EnviarCelda(rejilla, fila, columna);
    }
    NumDigitos = 0;
    ValorNuevo = false;
    ContadorCambios = 0;
    SaltarEnvio = true;
    // The cell may change before the next key (a read, a range write): take its text again then.
    SeleccionHecha = false;
}

void TForm1::SGEpromSelectCell(int filaDejada, int columnaDejada) {
    SeleccionarCelda(SGEprom, filaDejada, columnaDejada);
}
void TForm1::SGRamSelectCell(int filaDejada, int columnaDejada) {
    SeleccionarCelda(SGRam, filaDejada, columnaDejada);
}
void TForm1::SGSFRSelectCell(int filaDejada, int columnaDejada) {
    SeleccionarCelda(SGSFR, filaDejada, columnaDejada);
}

void TForm1::SeleccionarCelda(QTableWidget* rejilla, int filaDejada, int columnaDejada) {
    CompletarEdicion(rejilla, filaDejada, columnaDejada);
    SeleccionHecha = true;
    if (!SaltarEnvio && rejilla == RejillaActual &&
        EsCeldaValor(rejilla, filaDejada, columnaDejada) &&
        TextoCelda(rejilla, filaDejada, columnaDejada) != EditX)
        EnviarCelda(rejilla, filaDejada, columnaDejada);
    RejillaActual = rejilla;
    EditX = TextoCelda(rejilla, rejilla->currentRow(), rejilla->currentColumn());
    NumDigitos = 0;
    ValorNuevo = false;
    ContadorCambios = 0;
    Edit2.clear();
    // Nothing has been typed into the new cell yet.
    SaltarEnvio = true;
}

void TForm1::SGEpromEnter() {
    EntrarRejilla();
}
void TForm1::SGRamEnter() {
    EntrarRejilla();
}
void TForm1::SGSFREnter() {
    EntrarRejilla();
}

void TForm1::EntrarRejilla() {
    SeleccionHecha = false;
    SaltarEnvio = true;
    NumDigitos = 0;
    ValorNuevo = false;
}

void TForm1::SGEpromExit() {
    TerminarEdicion(SGEprom);
}
void TForm1::SGRamExit() {
    TerminarEdicion(SGRam);
}
void TForm1::SGSFRExit() {
    TerminarEdicion(SGSFR);
}

void TForm1::SGRamClick() {
    // A click restarts the value being typed; a digit already in the cell stays as 0d.
    if (RejillaActual)
        CompletarEdicion(RejillaActual, RejillaActual->currentRow(),
                         RejillaActual->currentColumn());
    NumDigitos = 0;
    ValorNuevo = false;
}

void TForm1::EnviarCelda(QTableWidget* rejilla, int fila, int columna) {
    SaltarEnvio = true;
    bool esNumero = false;
    const int valor = Edit2.toInt(&esNumero, 16);
    // An emptied cell has nothing to send: it only gets its old text back.
    if (esNumero && EscribirCeldaPlaca(rejilla, fila, columna, static_cast<std::uint8_t>(valor))) {
        // The board holds the new value: it is what a dropped edit of this cell restores.
        EditX = Edit2;
        return;
    }
    Edit2 = EditX;
    MostrarCeldaEditada(rejilla, fila, columna, EditX);
}

bool TForm1::EscribirCeldaPlaca(QTableWidget* rejilla, int fila, int columna, std::uint8_t valor) {
    if (rejilla == SGEprom) {
        bool errorPic = false;
        if (!ctx.protocolo.EscribirCeldaEeprom(static_cast<std::uint8_t>(fila * 8 + columna - 1),
                                               valor, errorPic)) {
            ctx.dialogos.Caja(kFalloEnvio, QStringLiteral("ERROR"));
            return false;
        }
        if (errorPic)
            ctx.dialogos.Caja(QStringLiteral("Error del PIC en escritura Eprom"),
                              QStringLiteral("PIC ERROR"));
        return !errorPic;
    }
    const int direccion = rejilla == SGRam ? fila * 8 + columna - 1 : DireccionDeFila(fila);
    if (ctx.protocolo.EscribirCeldaRam(direccion, valor)) return true;
    ctx.dialogos.Caja(kFalloEnvio, QStringLiteral("ERROR"));
    return false;
}

bool TForm1::EsCeldaValor(const QTableWidget* rejilla, int fila, int columna) const {
    if (fila < 0 || fila >= rejilla->rowCount()) return false;
    if (rejilla == SGSFR) return fila >= 1 && columna == kColumnaValorPanel;
    return columna >= 1 && columna <= kUltimaColumnaDatos;
}

QString TForm1::TextoCelda(const QTableWidget* rejilla, int fila, int columna) const {
    const QTableWidgetItem* celda = rejilla->item(fila, columna);
    return celda ? celda->text() : QString();
}

void TForm1::MostrarCeldaEditada(QTableWidget* rejilla, int fila, int columna,
                                 const QString& texto) {
    if (rejilla == SGRam)
        MostrarCeldaRam(fila * 8 + columna - 1, texto);
    else if (rejilla == SGSFR)
        MostrarCeldaRam(DireccionDeFila(fila), texto);
    else if (QTableWidgetItem* celda = rejilla->item(fila, columna))
        celda->setText(texto);
}

} // namespace vireo
