/*
 * Builds the graph tab: a row of controls above a Grafica and a warning label. Toggles and buttons
 * are wired either straight to the Grafica or through EscalaCambiada and the two save slots.
 * Incoming lines pass through LineaGrafica::Leer, and only those it accepts become samples. Both
 * saves first produce their bytes, PNG into memory or CSV from Grafica::Csv, then share Guardar,
 * which asks Dialogos for a path, remembers its folder and writes the file.
 */
#include "terminal/PaginaGrafica.h"

#include "base/LineaGrafica.h"
#include "frame/Dialogos.h"
#include "terminal/Grafica.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace vireo {

namespace {

// Boxes start disabled because the checkbox starts checked; EscalaCambiada enables them only while
// a fixed range is chosen. The range of ±1e9 with three decimals bounds what the user can type.
QDoubleSpinBox* Limite(QWidget* padre, const char* nombre, const QString& accesible, double valor) {
    auto* caja = new QDoubleSpinBox(padre);
    caja->setObjectName(QLatin1String(nombre));
    caja->setAccessibleName(accesible);
    caja->setRange(-1e9, 1e9);
    caja->setDecimals(3);
    caja->setValue(valor);
    caja->setEnabled(false);
    return caja;
}

// The accessible name drops the mnemonic ampersand and the ellipsis, so "Guardar &PNG…" is read as
// "Guardar PNG".
QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    b->setAccessibleName(QString(texto).remove(u'&').remove(QStringLiteral("…")));
    return b;
}

} // namespace

PaginaGrafica::PaginaGrafica(Dialogos& dialogos, QWidget* parent)
    : QWidget(parent), dialogos_(dialogos) {
    setObjectName(QStringLiteral("PaginaGrafica"));
    grafica_ = new Grafica(this);
    grafica_->setObjectName(QStringLiteral("Grafica"));

    Automatica = new QCheckBox(QStringLiteral("Escala &automática"), this);
    Automatica->setObjectName(QStringLiteral("Automatica"));
    Automatica->setAccessibleName(QStringLiteral("Escala automática"));
    // Checked, with the boxes showing 0 and 1023, matches Grafica's own starting state of
    // automatic scale and a stored range of 0 to 1023.
    Automatica->setChecked(true);
    auto* textoMinimo = new QLabel(QStringLiteral("Mín.:"), this);
    Minimo = Limite(this, "Minimo", QStringLiteral("Mínimo de la escala"), 0);
    auto* textoMaximo = new QLabel(QStringLiteral("Máx.:"), this);
    Maximo = Limite(this, "Maximo", QStringLiteral("Máximo de la escala"), 1023);
    textoMinimo->setBuddy(Minimo);
    textoMaximo->setBuddy(Maximo);
    Pausa = Boton(this, "PausaGrafica", QStringLiteral("&Pausa"));
    Pausa->setCheckable(true);
    Limpiar = Boton(this, "LimpiarGrafica", QStringLiteral("&Limpiar"));
    GuardarPng = Boton(this, "GuardarPng", QStringLiteral("Guardar &PNG…"));
    GuardarCsv = Boton(this, "GuardarCsv", QStringLiteral("Guardar &CSV…"));
    aviso_ = new QLabel(this);
    aviso_->setObjectName(QStringLiteral("AvisoGrafica"));

    auto* controles = new QHBoxLayout;
    controles->addWidget(Automatica);
    controles->addWidget(textoMinimo);
    controles->addWidget(Minimo);
    controles->addWidget(textoMaximo);
    controles->addWidget(Maximo);
    controles->addStretch(1);
    controles->addWidget(Pausa);
    controles->addWidget(Limpiar);
    controles->addWidget(GuardarPng);
    controles->addWidget(GuardarCsv);
    auto* columna = new QVBoxLayout(this);
    columna->addLayout(controles);
    columna->addWidget(grafica_, 1);
    columna->addWidget(aviso_);

    // All three controls lead to EscalaCambiada, which rereads the whole state each time, so the
    // order of their signals doesn't matter.
    connect(Automatica, &QCheckBox::toggled, this, &PaginaGrafica::EscalaCambiada);
    connect(Minimo, &QDoubleSpinBox::valueChanged, this, &PaginaGrafica::EscalaCambiada);
    connect(Maximo, &QDoubleSpinBox::valueChanged, this, &PaginaGrafica::EscalaCambiada);
    connect(Pausa, &QPushButton::toggled, grafica_, &Grafica::Pausar);
    connect(Limpiar, &QPushButton::clicked, grafica_, &Grafica::Limpiar);
    connect(GuardarPng, &QPushButton::clicked, this, &PaginaGrafica::GuardarPngClick);
    connect(GuardarCsv, &QPushButton::clicked, this, &PaginaGrafica::GuardarCsvClick);
}

// A line Leer rejects adds no sample, so text mixed in with numbers is simply passed over.
void PaginaGrafica::AgregarLineas(const QList<QByteArray>& lineas) {
    for (const QByteArray& linea : lineas)
        if (const std::optional<LineaGrafica> valores = LineaGrafica::Leer(linea))
            grafica_->Agregar(*valores);
}

// A refused fixed range, such as a minimum of 500 with a maximum of 500, leaves the graph on its
// previous range and shows the warning until the next change clears it.
void PaginaGrafica::EscalaCambiada() {
    const bool automatica = Automatica->isChecked();
    Minimo->setEnabled(!automatica);
    Maximo->setEnabled(!automatica);
    aviso_->clear();
    if (automatica) {
        grafica_->FijarEscalaAutomatica();
        return;
    }
    if (!grafica_->FijarEscala(Minimo->value(), Maximo->value()))
        aviso_->setText(QStringLiteral("El mínimo de la escala debe ser menor que el máximo."));
}

// Returns false when the dialog is cancelled or the write fails. The chosen folder is kept even if
// the write then fails. QSaveFile replaces the target only on a commit after every byte was
// written, so a failed save leaves any earlier file as it was.
bool PaginaGrafica::Guardar(const QString& titulo, const QString& extension, const QString& filtro,
                            const QByteArray& datos) {
    OpcionesArchivo opciones;
    opciones.titulo = titulo;
    opciones.extension = extension;
    opciones.filtro = filtro;
    opciones.directorio = directorio_;
    const std::optional<QString> ruta = dialogos_.GuardarArchivo(opciones);
    if (!ruta) return false;
    directorio_ = QFileInfo(*ruta).absolutePath();
    QSaveFile fichero(*ruta);
    if (!fichero.open(QIODevice::WriteOnly) || fichero.write(datos) != datos.size() ||
        !fichero.commit()) {
        dialogos_.Mensaje(QStringLiteral("No es posible guardar el archivo %1").arg(*ruta));
        return false;
    }
    return true;
}

// The image is encoded before the dialog opens, so the saved picture is the one shown at the
// click.
void PaginaGrafica::GuardarPngClick() {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    grafica_->Imagen().save(&buffer, "PNG");
    Guardar(QStringLiteral("Guardar gráfica"), QStringLiteral("png"),
            QStringLiteral("Imagen PNG|*.png|Todos los archivos|*.*"), png);
}

void PaginaGrafica::GuardarCsvClick() {
    Guardar(QStringLiteral("Guardar datos de la gráfica"), QStringLiteral("csv"),
            QStringLiteral("Valores separados por comas|*.csv|Todos los archivos|*.*"),
            grafica_->Csv());
}

} // namespace vireo
