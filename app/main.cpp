#include "app/Aplicacion.h"
#include "app/DialogosArranque.h"
#include "app/DialogosQt.h"
#include "app/LineaOrdenes.h"
#include "app/TSplashScreen1.h"
#include "link/Ports.h"
#include "virtualboard/TransportFactory.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QThread>
#include <QTranslator>

#include <cstdio>
#include <exception>

namespace {

void mostrarExcepcion(const QString& texto) {
    QMessageBox::critical(nullptr, QStringLiteral("Vireo"), texto);
}

// An exception that escapes an event handler is shown and the program goes on.
class AplicacionVireo : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receptor, QEvent* evento) override {
        try {
            return QApplication::notify(receptor, evento);
        } catch (const std::exception& e) {
            mostrarExcepcion(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            mostrarExcepcion(QStringLiteral("Error desconocido"));
        }
        return false;
    }
};

QStringList argumentos(int argc, char** argv) {
    QStringList lista;
    for (int i = 0; i < argc; ++i)
        lista << QString::fromLocal8Bit(argv[i]);
    return lista;
}

// Help and version need no window system; a wrong word may still be one of Qt's own options
// (-style, -platform), so that is only judged once QApplication has taken them.
int atenderLineaOrdenes(const vireo::LineaOrdenes& linea) {
    switch (linea.accion) {
    case vireo::LineaOrdenes::Ayuda:
        std::fputs(vireo::kUsoVireo, stdout);
        return 0;
    case vireo::LineaOrdenes::Version:
        std::fputs("vireo " VIREO_VERSION "\n", stdout);
        return 0;
    case vireo::LineaOrdenes::Incorrecta:
        std::fputs(("vireo: " + linea.error + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
        std::fputs(vireo::kUsoVireo, stderr);
        return 2;
    case vireo::LineaOrdenes::Arrancar:
        break;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    const vireo::LineaOrdenes previa = vireo::LeerLineaOrdenes(argumentos(argc, argv));
    if (previa.accion == vireo::LineaOrdenes::Ayuda ||
        previa.accion == vireo::LineaOrdenes::Version)
        return atenderLineaOrdenes(previa);
    AplicacionVireo app(argc, argv);
    const vireo::LineaOrdenes linea = vireo::LeerLineaOrdenes(QCoreApplication::arguments());
    if (const int salida = atenderLineaOrdenes(linea); salida >= 0) return salida;
    // Not the display name: the window system would append it to every caption.
    QApplication::setApplicationName(QStringLiteral("Vireo"));
    QApplication::setApplicationVersion(QStringLiteral(VIREO_VERSION));
    // Ties the windows to the installed desktop entry (its icon and name in docks and panels).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.vireo.Vireo"));
    QIcon icono;
    for (const int lado : {16, 24, 32, 48, 64, 128, 256})
        icono.addFile(QStringLiteral(":/resources/vireo-%1.png").arg(lado), QSize(lado, lado));
    QApplication::setWindowIcon(icono);
    // The program ends when the splash closes, which the main window's closing does.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own texts (file dialogs, standard buttons, edit menus) in Spanish like the rest.
    QTranslator traduccionQt;
    if (traduccionQt.load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&traduccionQt);

    try {
        vireo::Memoria memoria;
        vireo::Configuracion config;
        vireo::Canal canal([&config](int puerto) {
            return vireo::makeTransportForPort(puerto, config.DispositivoAsignado(puerto));
        });
        vireo::DialogosQt dialogosQt;
        vireo::DialogosArranque dialogos(dialogosQt);
        vireo::Protocolo protocolo(canal, memoria, dialogos);
        vireo::Contexto ctx{
            memoria, canal,    protocolo,
            config,  dialogos, [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }};
        vireo::Aplicacion aplicacion(ctx);
        QObject::connect(&aplicacion.splash(), &vireo::TSplashScreen1::cerrada, &app,
                         &QCoreApplication::quit, Qt::QueuedConnection);
        if (!linea.archivo.isEmpty())
            dialogos.abrirTrasArranque(aplicacion.splash(), aplicacion.form1(), linea.archivo);
        aplicacion.iniciar();
        return app.exec();
    } catch (const std::exception& e) {
        mostrarExcepcion(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        mostrarExcepcion(QStringLiteral("Error desconocido"));
    }
    return 1;
}
