#include "link/Ports.h"

#include <QDir>

namespace vireo {

QString deviceForPort(int puerto, const QString& assigned) {
    if (puerto == kVirtualBoardPort) return QStringLiteral("virtual");
    const QString elegido =
        qEnvironmentVariable(QStringLiteral("VIREO_COM%1").arg(puerto).toLatin1().constData())
            .trimmed();
    if (!elegido.isEmpty()) return elegido;
    if (!assigned.trimmed().isEmpty()) return assigned.trimmed();
#if defined(Q_OS_WIN)
    return QStringLiteral("COM%1").arg(puerto);
#elif defined(Q_OS_MACOS)
    // No fixed names: the call-out devices the adapters bring, in order.
    const QStringList cu =
        QDir(QStringLiteral("/dev")).entryList({QStringLiteral("cu.*")}, QDir::System, QDir::Name);
    return QStringLiteral("/dev/") +
           cu.value(puerto - 1, QStringLiteral("cu.serial%1").arg(puerto));
#else
    return QStringLiteral("/dev/ttyS%1").arg(puerto - 1);
#endif
}

QString describeOpenError(OpenError error, const QString& device) {
    switch (error) {
    case OpenError::None:
        break;
    case OpenError::Absent:
        return QStringLiteral("El puerto %1 no existe.").arg(device);
    case OpenError::Busy:
        return QStringLiteral("El puerto %1 está en uso por otro programa.").arg(device);
    case OpenError::NoPermission:
        return QStringLiteral(
                   "Permiso denegado para abrir el puerto %1: el usuario debe pertenecer "
                   "al grupo dialout (sudo adduser $USER dialout) y volver a iniciar "
                   "la sesión para que el cambio tenga efecto.")
            .arg(device);
    case OpenError::Other:
        return QStringLiteral("No se pudo abrir el puerto %1.").arg(device);
    }
    return {};
}

QString describeOpenFailure(const ByteTransport& transport, const QString& device) {
    const QString own = transport.openErrorText();
    return own.isEmpty() ? describeOpenError(transport.lastOpenError(), device) : own;
}

} // namespace vireo
