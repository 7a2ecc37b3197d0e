/*
 * Shows a tree of watched values: four fixed rows made once (W, PC, bank and stack), then one row
 * per name in nombres_, rebuilt from those names on every Actualizar. Each row keeps, in column
 * 0's data, the file address it reads and the bit it stands for. The address is -1 for W and -2
 * for rows that cannot be written; the bit is -1 for a whole byte. Editado uses them to write an
 * edited value back through the debugger, only while a session is active and not running. Each
 * edit ends in a queued Actualizar that redraws every value from the device.
 */
#include "debugwindows/VentanaInspeccion.h"

#include "debugwindows/SesionDepuracion.h"
#include "device/RegisterNames.h"

#include <QBrush>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace vireo {

namespace {

constexpr int kRolDireccion = Qt::UserRole; // 9-bit file address; -1 for W
constexpr int kRolBit = Qt::UserRole + 1;   // the bit of a bit's row, -1 for a whole value
// Address read for the bank row.
constexpr int kStatus = 0x03;

// Fixed rows carry address -2, which Editado ignores; W is given -1 afterwards, so W is the only
// fixed row that can be written.
QTreeWidgetItem* filaFija(QTreeWidget* arbol, const QString& nombre) {
    auto* f = new QTreeWidgetItem(arbol, {nombre});
    f->setData(0, kRolDireccion, -2);
    return f;
}

// Parses a byte typed as hex: "0x20", "20h" and bare "20" all give 32. Text that is not hex, or a
// value outside 0..255 such as "100" (256), gives nullopt.
std::optional<int> valorEscrito(QString t) {
    t = t.trimmed();
    bool ok = false;
    int v = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toInt(&ok, 16);
    else if (t.endsWith(QLatin1Char('h'), Qt::CaseInsensitive))
        v = t.chopped(1).toInt(&ok, 16);
    else
        v = t.toInt(&ok, 16);
    if (!ok || v < 0 || v > 0xFF) return std::nullopt;
    return v;
}

} // namespace

VentanaInspeccion::VentanaInspeccion(SesionDepuracion& sesion, QWidget* padre)
    : QWidget(padre), sesion_(sesion) {
    setObjectName(QStringLiteral("VentanaInspeccion"));
    setAccessibleName(QStringLiteral("Inspección"));
    arbol_ = new QTreeWidget(this);
    arbol_->setObjectName(QStringLiteral("ArbolInspeccion"));
    arbol_->setAccessibleName(QStringLiteral("Valores inspeccionados"));
    arbol_->setHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Hex"),
                             QStringLiteral("Decimal"), QStringLiteral("Binario"),
                             QStringLiteral("Carácter")});
    // Double-click or the edit key opens an editor only on items flagged editable, and Actualizar
    // sets that flag only while paused.
    arbol_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    w_ = filaFija(arbol_, QStringLiteral("W"));
    w_->setData(0, kRolDireccion, -1);
    w_->setData(0, kRolBit, -1);
    pc_ = filaFija(arbol_, QStringLiteral("PC"));
    banco_ = filaFija(arbol_, QStringLiteral("Banco"));
    pila_ = filaFija(arbol_, QStringLiteral("Pila"));

    nombre_ = new QLineEdit(this);
    nombre_->setObjectName(QStringLiteral("NombreInspeccion"));
    nombre_->setAccessibleName(QStringLiteral("Nombre o registro a inspeccionar"));
    nombre_->setPlaceholderText(QStringLiteral("contador, STATUS, 0x20"));
    anadir_ = new QPushButton(QStringLiteral("Añadir"), this);
    anadir_->setObjectName(QStringLiteral("AnadirInspeccion"));
    anadir_->setAccessibleName(QStringLiteral("Añadir a la inspección"));
    quitar_ = new QPushButton(QStringLiteral("Quitar"), this);
    quitar_->setObjectName(QStringLiteral("QuitarInspeccion"));
    quitar_->setAccessibleName(QStringLiteral("Quitar de la inspección"));

    auto* fila = new QHBoxLayout;
    fila->addWidget(nombre_, 1);
    fila->addWidget(anadir_);
    fila->addWidget(quitar_);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(2, 2, 2, 2);
    columna->addLayout(fila);
    columna->addWidget(arbol_, 1);

    // The field is cleared only when the name was added, so a refused name stays to be corrected.
    const auto anadirEscrito = [this] {
        if (Anadir(nombre_->text())) nombre_->clear();
    };
    connect(anadir_, &QPushButton::clicked, this, anadirEscrito);
    connect(nombre_, &QLineEdit::returnPressed, this, anadirEscrito);
    connect(quitar_, &QPushButton::clicked, this, [this] {
        QTreeWidgetItem* f = arbol_->currentItem();
        // Climbs from a bit's row to its register row, so removing with a bit selected removes the
        // whole watch.
        while (f && f->parent())
            f = f->parent();
        if (f) Quitar(f->text(Nombre));
    });
    connect(arbol_, &QTreeWidget::itemChanged, this, &VentanaInspeccion::Editado);
    Actualizar();
}

bool VentanaInspeccion::Anadir(const QString& texto) {
    const QString nombre = texto.trimmed();
    // Duplicates are found ignoring case, so "status" is refused once "STATUS" is watched; empty
    // input is refused too.
    if (nombre.isEmpty() || nombres_.contains(nombre, Qt::CaseInsensitive)) return false;
    if (!sesion_.activa()) {
        // Before a session the name cannot be checked; it is kept and shown once one starts.
        nombres_.append(nombre);
    } else {
        // With a session the name must resolve: an unknown name or a negative address is refused
        // and nothing is kept.
        const std::optional<int> direccion = sesion_.debugger().registerNamed(nombre);
        if (!direccion || *direccion < 0) return false;
        nombres_.append(nombre);
    }
    Actualizar();
    return true;
}

void VentanaInspeccion::Quitar(const QString& nombre) {
    if (nombres_.removeAll(nombre) > 0) Actualizar();
}

QStringList VentanaInspeccion::Nombres() const {
    return nombres_;
}

QTreeWidgetItem* VentanaInspeccion::Fila(const QString& nombre) const {
    // Splits at the first dot: "STATUS.Z" → "STATUS" and "Z". A name without a dot matches a
    // top-level row, fixed rows included. A same-named row lacking that bit lets the search go on
    // to later rows.
    const QString padre = nombre.section(QLatin1Char('.'), 0, 0);
    const QString bit = nombre.section(QLatin1Char('.'), 1);
    for (int i = 0; i < arbol_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* f = arbol_->topLevelItem(i);
        if (f->text(Nombre).compare(padre, Qt::CaseInsensitive) != 0) continue;
        if (bit.isEmpty()) return f;
        for (int c = 0; c < f->childCount(); ++c)
            if (f->child(c)->text(Nombre).compare(bit, Qt::CaseInsensitive) == 0)
                return f->child(c);
    }
    return nullptr;
}

void VentanaInspeccion::PonerValor(QTreeWidgetItem* fila, int valor, int ancho, bool cambiado) {
    // Hex digits cover the width: 13 bits → 4, 8 → 2, 1 or 2 → 1. Binary is padded to the full
    // width, so 5 in 8 bits reads "00000101".
    const int digitos = (ancho + 3) / 4;
    fila->setText(Hex, QStringLiteral("0x") + QString::number(valor, 16).toUpper().rightJustified(
                                                  digitos, QLatin1Char('0')));
    fila->setText(Decimal, QString::number(valor));
    fila->setText(Binario, QString::number(valor, 2).rightJustified(ancho, QLatin1Char('0')));
    // A character shows only for an 8-bit printable ASCII value, 0x20 to 0x7E.
    fila->setText(Caracter,
                  ancho == 8 && valor >= 0x20 && valor < 0x7F ? QString(QChar(valor)) : QString());
    // A changed value turns red in every column; a default brush puts back the normal colour.
    const QBrush color = cambiado ? QBrush(QColor(0xD0, 0x00, 0x00)) : QBrush();
    for (int c = 0; c < Columnas; ++c)
        fila->setForeground(c, color);
}

void VentanaInspeccion::Actualizar() {
    // Set while rows are built, so the itemChanged that each setText raises is ignored by Editado.
    actualizando_ = true;
    const bool activa = sesion_.activa();
    const bool editable = activa && !sesion_.enMarcha();
    // The user's rows are made again from the names; the fixed four stay.
    while (arbol_->topLevelItemCount() > 4)
        delete arbol_->takeTopLevelItem(4);
    for (const QString& nombre : nombres_) {
        auto* fila = new QTreeWidgetItem(arbol_, {nombre});
        // The address stays -2 when there is no session or the name does not resolve. Such a row
        // shows only its name and cannot be edited.
        int direccion = -2;
        if (activa)
            if (const std::optional<int> r = sesion_.debugger().registerNamed(nombre))
                direccion = *r;
        fila->setData(0, kRolDireccion, direccion);
        fila->setData(0, kRolBit, -1);
        if (direccion < 0) continue;
        // The changed flag is looked up by the canonical address, while the value is read at the
        // address as named.
        const int canonica = sim::canonicalRegister(direccion);
        const int valor = sesion_.pic().readRegister(direccion);
        const bool cambiado = sesion_.debugger().changedRegisters()[std::size_t(canonica)];
        PonerValor(fila, valor, 8, cambiado);
        if (editable) fila->setFlags(fila->flags() | Qt::ItemIsEditable);
        if (const sim::SfrName* sfr = sim::sfrAt(canonica)) {
            // sfr->bits lists names from bit 7 down, so bits[7 - b] names bit b, and unnamed bits
            // get no row. Each bit row keeps the register's address and its own bit number, and
            // takes the register's changed colour: 0x18 shows bit 3 as 1.
            for (int b = 7; b >= 0; --b) {
                const char* n = sfr->bits[std::size_t(7 - b)];
                if (!n || !*n) continue;
                auto* hijo = new QTreeWidgetItem(fila, {QLatin1String(n)});
                hijo->setData(0, kRolDireccion, direccion);
                hijo->setData(0, kRolBit, b);
                PonerValor(hijo, (valor >> b) & 1, 1, cambiado);
                if (editable) hijo->setFlags(hijo->flags() | Qt::ItemIsEditable);
            }
            fila->setExpanded(true);
        }
    }
    if (activa) {
        const sim::Debugger& d = sesion_.debugger();
        PonerValor(w_, sesion_.pic().w(), 8, d.wChanged());
        // W's editable flag is set and cleared here because its row is never rebuilt; user rows
        // are new each time and start without the flag.
        if (editable)
            w_->setFlags(w_->flags() | Qt::ItemIsEditable);
        else
            w_->setFlags(w_->flags() & ~Qt::ItemIsEditable);
        const int pc = sesion_.pic().pc();
        PonerValor(pc_, pc, 13, false);
        // The Carácter column holds the PC's label and offset from the .cod, or stays empty
        // without one.
        pc_->setText(Caracter, {});
        if (const ArchivoCod* cod = sesion_.cod())
            pc_->setText(Caracter, cod->EtiquetaYDesplazamiento(pc));
        const int status = sesion_.pic().readRegister(kStatus);
        // Bits 6 and 5 of STATUS give the bank: 0x60 → 3, 0x20 → 1.
        PonerValor(banco_, (status >> 5) & 3, 2, false);
        // The stack's rows are made again each time, and the old children are deleted.
        qDeleteAll(pila_->takeChildren());
        const auto& pila = d.stack();
        // Walks from the last entry down and labels it "1": with three entries the last reads "1"
        // and the first "3".
        for (std::size_t i = pila.size(); i-- > 0;) {
            const int r = pila[i];
            auto* hijo = new QTreeWidgetItem(pila_, {QString::number(pila.size() - i)});
            PonerValor(hijo, r, 13, false);
            hijo->setText(Caracter,
                          sesion_.cod() ? sesion_.cod()->EtiquetaYDesplazamiento(r) : QString());
        }
        // The parent's Hex column shows the depth out of 8, such as "3 de 8".
        pila_->setText(Hex, QStringLiteral("%1 de 8").arg(pila.size()));
        pila_->setExpanded(true);
    } else {
        // Without a session the fixed rows keep their names and lose every value.
        for (QTreeWidgetItem* f : {w_, pc_, banco_, pila_})
            for (int c = Hex; c < Columnas; ++c)
                f->setText(c, {});
    }
    actualizando_ = false;
}

void VentanaInspeccion::Editado(QTreeWidgetItem* fila, int columna) {
    // Ignores changes raised by Actualizar itself, and any edit made without a session or while
    // running.
    if (actualizando_ || !sesion_.activa() || sesion_.enMarcha()) return;
    const int direccion = fila->data(0, kRolDireccion).toInt();
    const int bit = fila->data(0, kRolBit).toInt();
    // Rows at -2, fixed or unresolved, are never written.
    if (direccion < -1) return;
    std::optional<int> valor;
    // The Decimal column reads base 10 and the Binary column base 2, each limited to 0..255; any
    // other column goes through valorEscrito.
    if (columna == Decimal) {
        bool ok = false;
        const int v = fila->text(columna).trimmed().toInt(&ok);
        if (ok && v >= 0 && v <= 0xFF) valor = v;
    } else if (columna == Binario) {
        bool ok = false;
        const int v = fila->text(columna).trimmed().toInt(&ok, 2);
        if (ok && v >= 0 && v <= 0xFF) valor = v;
    } else {
        valor = valorEscrito(fila->text(columna));
    }
    if (valor) {
        if (direccion == -1) {
            sesion_.debugger().setW(std::uint8_t(*valor));
        } else if (bit >= 0) {
            std::uint8_t v = sesion_.pic().readRegister(direccion);
            v = std::uint8_t(*valor & 1 ? v | (1 << bit) : v & ~(1 << bit));
            sesion_.debugger().writeRegister(direccion, v);
        } else {
            sesion_.debugger().writeRegister(direccion, std::uint8_t(*valor));
        }
    }
    // A value that is not one is put back as it was.
    QMetaObject::invokeMethod(this, &VentanaInspeccion::Actualizar, Qt::QueuedConnection);
}

} // namespace vireo
