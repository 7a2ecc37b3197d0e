// The commands that move whole memories between the board and the PC, the single-cell read,
// and the progress window around the program transfers.
#include "app/TForm1.h"

#include "memory/IntelHex.h"
#include "operations/TForm5.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>

namespace vireo {

namespace {

// Keeps the progress window up for one transfer; closing it on every way out also gives the
// main window back when something is thrown mid-transfer.
class VentanaProgreso {
public:
    VentanaProgreso(TForm1& principal, const QString& titulo, const QString& texto, int maximo)
        : principal_(principal) {
        principal_.MostrarProgreso(titulo, texto, maximo);
    }
    ~VentanaProgreso() { principal_.CerrarProgreso(); }
    VentanaProgreso(const VentanaProgreso&) = delete;
    VentanaProgreso& operator=(const VentanaProgreso&) = delete;

private:
    TForm1& principal_;
};

} // namespace

void TForm1::MostrarProgreso(const QString& titulo, const QString& texto, int maximo) {
    setEnabled(false);
    Form5->setWindowTitle(titulo);
    Form5->Panel1->setText(texto);
    Form5->ProgressBar1->setMaximum(maximo);
    Form5->ProgressBar1->setValue(0);
    Form5->show();
    ctx.esperar(100);
    // One pass so the window is painted before the transfer blocks the thread.
    QCoreApplication::processEvents();
    setCursor(Qt::WaitCursor);
}

void TForm1::CerrarProgreso() {
    Form5->close();
    unsetCursor();
    setEnabled(true);
}

Progreso TForm1::ProgresoBarra() {
    QProgressBar* barra = Form5->ProgressBar1;
    return Progreso{[barra] { barra->setValue(barra->value() + 1); },
                    [barra](int posicion) { barra->setValue(posicion); }};
}

void TForm1::LRamClick() {
    PageControl1->setCurrentWidget(TabSheet4);
    LeerRamPlaca();
}

void TForm1::LEpromClick() {
    PageControl1->setCurrentWidget(TabSheet3);
    LeerEepromPlaca();
}

void TForm1::LUsuClick() {
    PageControl1->setCurrentWidget(TabSheet2);
    VentanaProgreso progreso(*this, QStringLiteral("LEER MEMORIA PROG"),
                             QStringLiteral("L E Y E N D O ..."), 8185);
    LeerProgramaPlaca();
    // Also after a failed dump, so that a following write or save sends what was read.
    ImagenATablaHex(ctx.memoria);
}

void TForm1::EProgClick() {
    VentanaProgreso progreso(*this, QStringLiteral("ESCRIBIR MEMORIA PROG"),
                             QStringLiteral("E S C R I B I E N D O ..."), 512);
    if (!ctx.protocolo.EscribirPrograma(ProgresoBarra()))
        ctx.dialogos.Caja(
            QStringLiteral("Error en la comunicacion con el PIC al enviar la memoria de programa"),
            QStringLiteral("ERROR"));
}

void TForm1::EsEpromClick() {
    for (int fila = 0; fila < 32; ++fila) {
        for (int columna = 1; columna <= 8; ++columna) {
            bool numero = false;
            const int valor = SGEprom->item(fila, columna)->text().toInt(&numero, 16);
            // A cell left empty or unreadable has no value to send.
            if (!numero) continue;
            bool errorPic = false;
            const auto direccion = std::uint8_t(fila * 8 + columna - 1);
            if (!ctx.protocolo.EscribirCeldaEeprom(direccion, std::uint8_t(valor & 0xFF),
                                                   errorPic)) {
                ctx.dialogos.Caja(QStringLiteral("Fallo en la comunicación con la Placa"),
                                  QStringLiteral("ERROR"));
                // A port that is gone fails every further cell the same way.
                if (ctx.canal.puertoPerdido()) return;
            } else if (errorPic) {
                ctx.dialogos.Caja(QStringLiteral("Error del PIC en escritura Eprom"),
                                  QStringLiteral("PIC ERROR"));
            }
        }
    }
}

void TForm1::ERamClick() {}

void TForm1::Leerbyte1Click() {
    if (PageControl1->currentWidget() == TabSheet3)
        LeerCelda(SGEprom->currentRow(), SGEprom->currentColumn(), MemoriaCelda::Eeprom);
    else
        LeerCelda(SGRam->currentRow(), SGRam->currentColumn(), MemoriaCelda::Ram);
}

} // namespace vireo
