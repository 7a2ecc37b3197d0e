/*
 * Builds and runs the port dialog: a table of the ports FuentePuertos lists, each with a state
 * that ProbarPuerto gives once per device and pruebas_ keeps, a field for the device path, and the
 * COMM 1/COMM 2 choice. Preparar resets the field and the tries and fills the table; a timer calls
 * Actualizar again every kRefrescoMs while the dialog is shown. Picking a row copies its device
 * into the field, and the field alone decides whether Aceptar is enabled and what Eleccion
 * returns.
 */
#include "portchooser/DialogoPuerto.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vireo {

namespace {

// Column order of the table; it must match the header labels and the texts Actualizar puts in each
// row, and kColumnas is their count.
enum Columna { kDispositivo, kDescripcion, kFabricante, kSerie, kUsb, kEstado, kColumnas };

} // namespace

DialogoPuerto::DialogoPuerto(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DialogoPuerto"));
    setWindowTitle(QStringLiteral("Elegir puerto"));
    setAccessibleName(QStringLiteral("Elegir puerto"));

    auto* explicacion = new QLabel(
        QStringLiteral("Puertos serie de este equipo. Un adaptador USB-serie aparece aquí en "
                       "cuanto se conecta."),
        this);
    explicacion->setWordWrap(true);

    Lista = new QTableWidget(0, kColumnas, this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setAccessibleName(QStringLiteral("Puertos serie presentes"));
    Lista->setHorizontalHeaderLabels({QStringLiteral("Dispositivo"), QStringLiteral("Descripción"),
                                      QStringLiteral("Fabricante"), QStringLiteral("Nº de serie"),
                                      QStringLiteral("USB"), QStringLiteral("Estado")});
    Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lista->setSelectionMode(QAbstractItemView::SingleSelection);
    Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lista->verticalHeader()->hide();
    Lista->horizontalHeader()->setStretchLastSection(true);
    Lista->setWordWrap(true);

    SinPuertos = new QLabel(QStringLiteral("No hay ningún puerto serie. Conecte el adaptador de "
                                           "la placa o escriba la ruta del dispositivo."),
                            this);
    SinPuertos->setObjectName(QStringLiteral("SinPuertos"));
    SinPuertos->setWordWrap(true);
    // Shown by Actualizar only when the list comes back empty.
    SinPuertos->hide();

    Dispositivo = new QLineEdit(this);
    Dispositivo->setObjectName(QStringLiteral("Dispositivo"));
    Dispositivo->setAccessibleName(QStringLiteral("Dispositivo"));
    Dispositivo->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));

    Com1 = new QRadioButton(QStringLiteral("COMM &1"), this);
    Com1->setObjectName(QStringLiteral("Com1"));
    Com1->setAccessibleName(QStringLiteral("Asignar a COMM 1"));
    Com2 = new QRadioButton(QStringLiteral("COMM &2"), this);
    Com2->setObjectName(QStringLiteral("Com2"));
    Com2->setAccessibleName(QStringLiteral("Asignar a COMM 2"));
    // The group makes the two buttons exclusive; Com1 stays the default until Preparar picks one.
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(Com1);
    grupo->addButton(Com2);
    Com1->setChecked(true);
    auto* comms = new QHBoxLayout;
    comms->addWidget(Com1);
    comms->addWidget(Com2);
    comms->addStretch(1);

    auto* campos = new QFormLayout;
    auto* etiquetaDispositivo = new QLabel(QStringLiteral("&Dispositivo:"), this);
    etiquetaDispositivo->setBuddy(Dispositivo);
    campos->addRow(etiquetaDispositivo, Dispositivo);
    campos->addRow(QStringLiteral("Asignar a:"), comms);

    auto* botones = new QDialogButtonBox(this);
    Aceptar = botones->addButton(QStringLiteral("&Usar este puerto"), QDialogButtonBox::AcceptRole);
    Aceptar->setObjectName(QStringLiteral("Aceptar"));
    Aceptar->setAccessibleName(QStringLiteral("Usar este puerto"));
    Aceptar->setDefault(true);
    // Off until the field holds something besides blanks; DispositivoCambiado keeps it so.
    Aceptar->setEnabled(false);
    Cancelar = botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    Cancelar->setAccessibleName(QStringLiteral("Cancelar"));

    auto* columna = new QVBoxLayout(this);
    columna->addWidget(explicacion);
    columna->addWidget(Lista, 1);
    columna->addWidget(SinPuertos);
    columna->addLayout(campos);
    columna->addWidget(botones);

    Refresco = new QTimer(this);
    Refresco->setInterval(kRefrescoMs);
    connect(Refresco, &QTimer::timeout, this, &DialogoPuerto::Actualizar);
    connect(Lista, &QTableWidget::itemSelectionChanged, this, &DialogoPuerto::ListaSeleccion);
    // A double-click accepts only when a device is set, the same rule as the button.
    connect(Lista, &QTableWidget::cellDoubleClicked, this, [this] {
        if (Aceptar->isEnabled()) accept();
    });
    connect(Dispositivo, &QLineEdit::textChanged, this, &DialogoPuerto::DispositivoCambiado);
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(760, 360);
}

void DialogoPuerto::Preparar(int puerto, const QString& dispositivoAbierto) {
    abierto_ = dispositivoAbierto;
    (puerto == 2 ? Com2 : Com1)->setChecked(true);
    // A port tried at an earlier showing may have been freed or taken since.
    pruebas_.clear();
    // Emptying the field emits textChanged, which disables Aceptar until a row is picked or a path
    // typed.
    Dispositivo->clear();
    Actualizar();
}

EleccionPuerto DialogoPuerto::Eleccion() const {
    // Trimmed, so a path typed with blanks around it still counts; anything but Com2 checked means
    // port 1.
    return {Dispositivo->text().trimmed(), Com2->isChecked() ? 2 : 1};
}

QString DialogoPuerto::Estado(const QString& dispositivo) {
    if (dispositivo == abierto_) return QStringLiteral("en uso por Vireo (el puerto actual)");
    // Trying a port may reset the board behind it: each device is tried once while it stays.
    auto prueba = pruebas_.find(dispositivo);
    // The first look at a device runs the try and stores its result, even an empty one, so later
    // refreshes read the stored answer instead of opening the port again.
    if (prueba == pruebas_.end()) prueba = pruebas_.insert(dispositivo, ProbarPuerto(dispositivo));
    return prueba->isEmpty() ? QStringLiteral("disponible")
                             : QStringLiteral("no disponible: ") + *prueba;
}

void DialogoPuerto::Actualizar() {
    const QList<PortDescription> puertos = FuentePuertos();
    QSet<QString> presentes;
    for (const PortDescription& p : puertos)
        presentes.insert(p.device);
    // Forgets devices no longer listed, so an adapter unplugged and plugged in again is tried
    // afresh.
    for (auto it = pruebas_.begin(); it != pruebas_.end();)
        it = presentes.contains(it.key()) ? std::next(it) : pruebas_.erase(it);

    const QString elegido = Dispositivo->text().trimmed();
    // Rebuilding and reselecting rows would otherwise fire itemSelectionChanged and make
    // ListaSeleccion overwrite what the user is typing.
    const QSignalBlocker bloqueo(Lista);
    Lista->setRowCount(int(puertos.size()));
    // Rows follow the order FuentePuertos gives; each cell also carries its text as a tooltip.
    for (int fila = 0; fila < puertos.size(); ++fila) {
        const PortDescription& p = puertos[fila];
        const QString textos[kColumnas] = {p.device,       p.description, p.manufacturer,
                                           p.serialNumber, p.usbId,       Estado(p.device)};
        for (int c = 0; c < kColumnas; ++c) {
            auto* celda = new QTableWidgetItem(textos[c]);
            celda->setToolTip(textos[c]);
            Lista->setItem(fila, c, celda);
        }
        // Keeps the row of the device in the field highlighted across refreshes.
        if (p.device == elegido) Lista->selectRow(fila);
    }
    Lista->resizeColumnsToContents();
    Lista->resizeRowsToContents();
    SinPuertos->setVisible(puertos.isEmpty());
}

void DialogoPuerto::ListaSeleccion() {
    const QList<QTableWidgetItem*> elegidos = Lista->selectedItems();
    // A cleared selection leaves the field as it is.
    if (elegidos.isEmpty()) return;
    // Setting the text fires textChanged, so Aceptar follows the new value.
    Dispositivo->setText(Lista->item(elegidos.first()->row(), kDispositivo)->text());
}

void DialogoPuerto::DispositivoCambiado() {
    // A field of only blanks counts as empty.
    Aceptar->setEnabled(!Dispositivo->text().trimmed().isEmpty());
}

void DialogoPuerto::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Refreshes run only while the dialog is shown; the first tick comes kRefrescoMs after
    // showing, Preparar having filled the table already.
    Refresco->start();
}

void DialogoPuerto::hideEvent(QHideEvent* event) {
    Refresco->stop();
    QDialog::hideEvent(event);
}

} // namespace vireo
