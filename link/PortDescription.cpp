#include "link/PortDescription.h"

#include <QCollator>
#include <QSerialPortInfo>

#include <algorithm>

namespace vireo {

namespace {

QString orDash(const QString& text) {
    const QString clean = text.simplified();
    return clean.isEmpty() ? QStringLiteral("-") : clean;
}

PortDescription describe(const QSerialPortInfo& info) {
    QString usb = QStringLiteral("-");
    if (info.hasVendorIdentifier() && info.hasProductIdentifier())
        usb = QStringLiteral("%1:%2")
                  .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                  .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'));
    return {info.systemLocation(), orDash(info.description()), orDash(info.manufacturer()),
            orDash(info.serialNumber()), usb};
}

} // namespace

QList<PortDescription> PortDescription::listed() {
    QList<PortDescription> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append(describe(info));
    QCollator order;
    order.setNumericMode(true);
    std::sort(ports.begin(), ports.end(),
              [&order](const PortDescription& a, const PortDescription& b) {
                  return order.compare(a.device, b.device) < 0;
              });
    return ports;
}

PortDescription PortDescription::of(const QString& device) {
    const QString dash = QStringLiteral("-");
    if (device.compare(QLatin1String("virtual"), Qt::CaseInsensitive) == 0)
        return {device, QStringLiteral("placa virtual"), dash, dash, dash};
    for (const PortDescription& p : listed())
        if (p.device == device) return p;
    return {device, dash, dash, dash, dash};
}

} // namespace vireo
