#include "source/OrdenesEjemplos.h"

#include "frame/Anfitrion.h"
#include "source/CatalogoEjemplos.h"

#include "base/Mensajes.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>

namespace vireo {

const QString OrdenesEjemplos::kPrimerEjemplo = QStringLiteral("pantallas/lcd_hola");

OrdenesEjemplos::OrdenesEjemplos(Anfitrion& anfitrion)
    : QObject(&anfitrion.ventana()), anfitrion_(anfitrion),
      catalogo_(std::make_unique<CatalogoEjemplos>(CatalogoEjemplos::CarpetaPredeterminada())) {
    setObjectName(QStringLiteral("OrdenesEjemplos"));
    CrearMenu();
    CrearAviso();
}

OrdenesEjemplos::~OrdenesEjemplos() = default;

// A submenu per topic, an item per example, as the examples' folder holds them.
void OrdenesEjemplos::CrearMenu() {
    QMenu* archivo = anfitrion_.menu(QStringLiteral("Archivo1"));
    Ejemplos1 = new QMenu(QStringLiteral("&Ejemplos"), archivo);
    Ejemplos1->setObjectName(QStringLiteral("Ejemplos1"));
    Ejemplos1->menuAction()->setObjectName(QStringLiteral("Ejemplos1Accion"));
    for (const QString& tema : catalogo_->temas()) {
        auto* menuTema = new QMenu(CatalogoEjemplos::TituloTema(tema), Ejemplos1);
        menuTema->setObjectName(QStringLiteral("Ejemplos_") + tema);
        menuTema->menuAction()->setObjectName(menuTema->objectName() + QStringLiteral("Accion"));
        for (const Ejemplo& e : catalogo_->ejemplos()) {
            if (e.tema != tema) continue;
            const QString clave = e.tema + QLatin1Char('/') + e.nombre;
            QAction* a = menuTema->addAction(e.titulo);
            a->setObjectName(QStringLiteral("Ejemplo_") + e.tema + QLatin1Char('_') + e.nombre);
            a->setStatusTip(QStringLiteral("Abre una copia de %1.asm en %2")
                                .arg(e.nombre, CatalogoEjemplos::CarpetaUsuario()));
            connect(a, &QAction::triggered, this, [this, clave] { AbrirEjemplo(clave); });
        }
        Ejemplos1->addMenu(menuTema);
    }
    // Without examples (a build without its data) the menu says so rather than vanish.
    Ejemplos1->setEnabled(!catalogo_->ejemplos().isEmpty());
    // After the ways to open a file, before closing it.
    archivo->insertMenu(Anfitrion::accion(archivo, QStringLiteral("Cerrar1")), Ejemplos1);
}

void OrdenesEjemplos::CrearAviso() {
    AvisoEjemplo = new QFrame(&anfitrion_.ventana());
    AvisoEjemplo->setObjectName(QStringLiteral("AvisoEjemplo"));
    AvisoEjemplo->setFrameShape(QFrame::StyledPanel);
    AvisoEjemplo->setAccessibleName(QStringLiteral("Aviso: placa virtual elegida"));
    auto* texto =
        new QLabel(QStringLiteral("Placa virtual elegida. Para empezar, abra un ejemplo (Archivo > "
                                  "Ejemplos): se copia en su carpeta %1, ensámblelo (F8), "
                                  "ESCR PROG y Ejecución, y mírelo en Ejecución > Placa virtual.")
                       .arg(QDir::toNativeSeparators(CatalogoEjemplos::CarpetaUsuario())),
                   AvisoEjemplo);
    texto->setWordWrap(true);
    AvisoAbrirEjemplo =
        new QPushButton(QStringLiteral("Abrir el ejemplo \u00ABLCD Hola\u00BB"), AvisoEjemplo);
    AvisoAbrirEjemplo->setObjectName(QStringLiteral("AvisoAbrirEjemplo"));
    AvisoAbrirEjemplo->setAccessibleName(QStringLiteral("Abrir el ejemplo LCD Hola"));
    AvisoCerrarEjemplo = new QPushButton(QStringLiteral("Cerrar"), AvisoEjemplo);
    AvisoCerrarEjemplo->setObjectName(QStringLiteral("AvisoCerrarEjemplo"));
    AvisoCerrarEjemplo->setAccessibleName(QStringLiteral("Cerrar el aviso del ejemplo"));
    auto* fila = new QHBoxLayout(AvisoEjemplo);
    fila->setContentsMargins(6, 4, 6, 4);
    fila->addWidget(texto, 1);
    fila->addWidget(AvisoAbrirEjemplo);
    fila->addWidget(AvisoCerrarEjemplo);
    AvisoEjemplo->hide();
    anfitrion_.anadirAviso(AvisoEjemplo);

    // On the virtual board, with nothing open yet: the first example is one click away.
    connect(&anfitrion_, &Anfitrion::placaVirtualDesdeAviso, this, [this] {
        if (anfitrion_.ctx.config.PlacaVirtual && catalogo_->Buscar(kPrimerEjemplo))
            AvisoEjemplo->show();
    });
    connect(AvisoAbrirEjemplo, &QPushButton::clicked, this, [this] {
        AvisoEjemplo->hide();
        AbrirEjemplo(kPrimerEjemplo);
    });
    connect(AvisoCerrarEjemplo, &QPushButton::clicked, AvisoEjemplo, &QWidget::hide);
}

bool OrdenesEjemplos::AbrirEjemplo(const QString& temaYNombre) {
    const Ejemplo* ejemplo = catalogo_->Buscar(temaYNombre);
    if (!ejemplo || !anfitrion_.dejarFuente()) return false;
    Dialogos& dialogos = anfitrion_.ctx.dialogos;
    const QString carpeta = CatalogoEjemplos::CarpetaUsuario();
    const QString copia = CatalogoEjemplos::Copia(*ejemplo, carpeta);
    bool aparte = false;
    if (QFileInfo::exists(copia)) {
        // The copy keeps the student's edits: a fresh one goes beside it.
        switch (dialogos.Pregunta(
            QStringLiteral("Ya tiene una copia del ejemplo \u00AB%1\u00BB en %2.\n\n"
                           "S\u00ED: abrir su copia, con sus cambios.\n"
                           "No: abrir una copia nueva del ejemplo, junto a la suya.")
                .arg(ejemplo->titulo, QDir::toNativeSeparators(copia)))) {
        case Respuesta::Si:
            return anfitrion_.abrirFuente(copia);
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
        dialogos.Caja(error, mensajes::kError);
        return false;
    }
    return anfitrion_.abrirFuente(ruta);
}

} // namespace vireo
