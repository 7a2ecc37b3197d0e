#pragma once
// "Elegir puerto": the serial ports present, what tells them apart and whether each can be
// opened (with the remedy when not), kept up to date while the dialog is open as adapters come
// and go; a field for any other device path; and which port, COMM 1 or COMM 2, it is for.
// The caller reads the choice from Eleccion(), never the widgets.

#include "link/PortDescription.h"
#include "virtualboard/TransportFactory.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;

namespace vireo {

struct EleccionPuerto {
    QString dispositivo; // a device path, or "virtual"
    int puerto = 1;      // COMM 1 or COMM 2
};

class DialogoPuerto : public QDialog {
    Q_OBJECT
public:
    explicit DialogoPuerto(QWidget* parent = nullptr);

    // Before each showing: the port proposed, and the device this program holds open (which
    // cannot be tried without closing it).
    void Preparar(int puerto, const QString& dispositivoAbierto);
    // What the user chose; meaningful once the dialog was accepted.
    EleccionPuerto Eleccion() const;

    // Reads the system's list again; a port seen for the first time is tried once.
    void Actualizar();

    // Where the list and the tries come from; tests give their own.
    std::function<QList<PortDescription>()> FuentePuertos = [] {
        return PortDescription::listed();
    };
    std::function<QString(const QString&)> ProbarPuerto = [](const QString& d) {
        return probeOpen(d);
    };

    static constexpr int kRefrescoMs = 1000;

    QTableWidget* Lista = nullptr;
    QLineEdit* Dispositivo = nullptr;
    QRadioButton* Com1 = nullptr;
    QRadioButton* Com2 = nullptr;
    QPushButton* Aceptar = nullptr;
    QPushButton* Cancelar = nullptr;
    QLabel* SinPuertos = nullptr;
    QTimer* Refresco = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ListaSeleccion();
    void DispositivoCambiado();
    QString Estado(const QString& dispositivo);

    QString abierto_;
    QHash<QString, QString> pruebas_; // device → why it cannot be opened (empty: it can)
};

} // namespace vireo
