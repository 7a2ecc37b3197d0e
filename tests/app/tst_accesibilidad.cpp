// What a screen reader finds in the main window with a program being debugged, the debugger's
// windows, the pins panel and the terminal open, read through QAccessible as it reads them:
// every label reads as the value it shows, and every control a user can reach has a name.

#include "boardwindow/OrdenesPlacaVirtual.h"
#include "boardwindow/VentanaPlacaVirtual.h"
#include "debugwindows/ControlDepuracion.h"
#include "debugwindows/PanelDepuracion.h"
#include "support/gui/FormFixture.h"
#include "terminal/VentanaTerminal.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSet>
#include <QTabWidget>
#include <QtTest>

using namespace vireo;
using namespace vireo::test;

namespace {

// The main window shown over a board that answers, a program being debugged on a board of the
// session's own, and every window of the debugger, the board and the terminal in view.
struct Abierto : FormFixture {
    TForm1& f = form();

    bool Abrir() {
        conectarPlaca();
        f.show();
        if (!QTest::qWaitForWindowExposed(&f)) return false;
        f.Depuracion->IniciarDepuracion1->trigger();
        f.Depuracion->VentanasDepuracion1->trigger();
        f.Placa->PlacaVirtual1->trigger();
        f.Terminal->Terminal1->trigger();
        QCoreApplication::processEvents();
        return f.Depuracion->depurando() && f.Placa->PlacaVirtual &&
               f.Placa->PlacaVirtual->isVisible() && f.Terminal->isVisible();
    }
    QList<QWidget*> ventanas() { return {&f, f.Placa->PlacaVirtual, f.Terminal}; }
};

// Qt's own parts of a widget (a tab control's bar, a scroll area's bars, a combo box's editor)
// are read through the widget that holds them.
bool ParteInterna(const QWidget* w) {
    const QWidget* padre = w->parentWidget();
    const QString nombrePadre = padre->objectName();
    const bool barraDeArea = nombrePadre.startsWith(QLatin1String("qt_scrollarea_")) &&
                             nombrePadre.endsWith(QLatin1String("container"));
    return w->objectName().startsWith(QLatin1String("qt_")) || barraDeArea ||
           qobject_cast<const QComboBox*>(padre) || qobject_cast<const QAbstractSpinBox*>(padre);
}

QString Texto(QWidget* w, QAccessible::Text cual) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(cual) : QString();
}

// Calls revisar on every widget of the windows in view, with each tab of every tab control in
// front in turn, and returns the object names of those revisar said yes to.
template <typename Revisar>
QSet<QString> Recorrer(const QList<QWidget*>& ventanas, Revisar revisar) {
    QSet<QString> revisados;
    const auto todos = [&] {
        for (QWidget* v : ventanas)
            for (QWidget* w : v->findChildren<QWidget*>())
                if (w->isVisible() && !ParteInterna(w) && revisar(w))
                    revisados.insert(w->objectName());
    };
    todos();
    for (QWidget* v : ventanas)
        for (QTabWidget* t : v->findChildren<QTabWidget*>()) {
            if (!t->isVisible()) continue;
            const int antes = t->currentIndex();
            for (int i = 0; i < t->count(); ++i) {
                t->setCurrentIndex(i);
                todos();
            }
            t->setCurrentIndex(antes);
        }
    return revisados;
}

} // namespace

class TestAccesibilidad : public QObject {
    Q_OBJECT

private slots:
    void etiquetasLeenSuValor();
    void controlesConNombre();
};

// A label read by name only ("Ciclos del cronómetro") would hide the count: its text must be in
// what the screen reader gets.
void TestAccesibilidad::etiquetasLeenSuValor() {
    Abierto a;
    QVERIFY(a.Abrir());
    QSet<QString> ocultos;
    const QSet<QString> leidas = Recorrer(a.ventanas(), [&](QWidget* w) {
        auto* l = qobject_cast<QLabel*>(w);
        if (!l || l->text().isEmpty() || Qt::mightBeRichText(l->text())) return false;
        const QString texto = QString(l->text()).remove(QLatin1Char('&'));
        if (!Texto(l, QAccessible::Name).contains(texto) &&
            !Texto(l, QAccessible::Value).contains(texto))
            ocultos << l->objectName() + QStringLiteral(": ") + texto;
        return true;
    });
    QVERIFY2(ocultos.isEmpty(), qPrintable(ocultos.values().join(QStringLiteral("; "))));
    // The values this is about were among those read.
    for (const char* valor :
         {"CiclosReinicio", "TiempoReinicio", "CiclosCronometro", "TiempoCronometro",
          "EstadoDepuracion", "EstadoPuerto", "Estado", "Ciclos", "Reloj"})
        QVERIFY2(leidas.contains(QLatin1String(valor)),
                 qPrintable(QStringList(leidas.values()).join(QLatin1Char(' '))));
}

void TestAccesibilidad::controlesConNombre() {
    Abierto a;
    QVERIFY(a.Abrir());
    QSet<QString> sinNombre;
    const QSet<QString> revisados = Recorrer(a.ventanas(), [&](QWidget* w) {
        if (w->focusPolicy() == Qt::NoFocus) return false;
        const QString nombre = Texto(w, QAccessible::Name).trimmed();
        if (nombre.isEmpty())
            sinNombre << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') +
                             w->objectName();
        return true;
    });
    QVERIFY2(sinNombre.isEmpty(), qPrintable(sinNombre.values().join(QStringLiteral("; "))));
    for (const char* control :
         {"TextoEnviar", "Enviar", "NombreInspeccion", "CronometroACero", "Velocidad"})
        QVERIFY2(revisados.contains(QLatin1String(control)), control);
}

QTEST_MAIN(TestAccesibilidad)
#include "tst_accesibilidad.moc"
