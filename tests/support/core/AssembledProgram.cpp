#include "support/core/AssembledProgram.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace vireo::test {

bool loadAssembled(vireo::sim::Pic16F87x& pic, const QString& relativePath, QString* error) {
    const QString gpasm = QStandardPaths::findExecutable(QStringLiteral("gpasm"));
    if (gpasm.isEmpty()) {
        *error = QStringLiteral("gpasm is not installed");
        return false;
    }
    const QString source = QStringLiteral(VIREO_TEST_DATA "/") + relativePath;
    QTemporaryDir dir;
    const QString hex = dir.filePath(QStringLiteral("program.hex"));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(gpasm, {QStringLiteral("-I"), QFileInfo(source).absolutePath(), QStringLiteral("-o"),
                    hex, source});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        *error = QString::fromLocal8Bit(p.readAll());
        return false;
    }
    QFile file(hex);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no HEX written");
        return false;
    }
    // Intel HEX, byte addresses; program words are little-endian pairs below 0x4000.
    quint32 upper = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (!line.startsWith(':')) continue;
        const QByteArray bytes = QByteArray::fromHex(line.mid(1));
        if (bytes.size() < 5) continue;
        const int count = quint8(bytes[0]);
        const quint32 offset = quint32(quint8(bytes[1]) << 8 | quint8(bytes[2]));
        const int type = quint8(bytes[3]);
        if (type == 4) upper = quint32(quint8(bytes[4]) << 8 | quint8(bytes[5])) << 16;
        if (type != 0) continue;
        for (int i = 0; i + 1 < count; i += 2) {
            const quint32 address = (upper | offset) + quint32(i);
            if (address >= 0x4000) break;
            pic.setProgramWord(int(address / 2),
                               quint16(quint8(bytes[4 + i]) | quint8(bytes[5 + i]) << 8));
        }
    }
    return true;
}

} // namespace vireo::test
