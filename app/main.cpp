#include "app/Aplicacion.h"
#include "app/DialogosQt.h"
#include "app/TSplashScreen1.h"
#include "link/Ports.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QThread>
#include <QTranslator>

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

} // namespace

int main(int argc, char** argv) {
    AplicacionVireo app(argc, argv);
    // Not the display name: the window system would append it to every caption.
    QApplication::setApplicationName(QStringLiteral("Vireo"));
    // The program ends when the splash closes, which the main window's closing does.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own texts (file dialogs, standard buttons, edit menus) in Spanish like the rest.
    QTranslator traduccionQt;
    if (traduccionQt.load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&traduccionQt);

    try {
        vireo::Memoria memoria;
        vireo::Canal canal([](int puerto) { return vireo::makeTransportForPort(puerto); });
        vireo::DialogosQt dialogos;
        vireo::Protocolo protocolo(canal, memoria, dialogos);
        vireo::Configuracion config;
        vireo::Contexto ctx{
            memoria, canal,    protocolo,
            config,  dialogos, [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }};
        vireo::Aplicacion aplicacion(ctx);
        QObject::connect(&aplicacion.splash(), &vireo::TSplashScreen1::cerrada, &app,
                         &QCoreApplication::quit, Qt::QueuedConnection);
        aplicacion.iniciar();
        return app.exec();
    } catch (const std::exception& e) {
        mostrarExcepcion(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        mostrarExcepcion(QStringLiteral("Error desconocido"));
    }
    return 1;
}
