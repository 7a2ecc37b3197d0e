/*
 * Chooses the byte transport for a device name: "virtual", in any letter case, gives the virtual
 * board, and any other name a serial port on that path. probeOpen builds one, opens and closes it,
 * and returns describeOpenFailure's text when the open fails.
 */
#include "virtualboard/TransportFactory.h"

#include "link/Ports.h"
#include "link/SerialPortTransport.h"
#include "virtualboard/VirtualBoardTransport.h"

namespace vireo {

std::unique_ptr<ByteTransport> makeTransport(const QString& device) {
    if (device.compare(QLatin1String("virtual"), Qt::CaseInsensitive) == 0)
        return makeVirtualBoardTransport();
    return std::make_unique<SerialPortTransport>(device);
}

std::unique_ptr<ByteTransport> makeTransportForPort(int puerto, const QString& assigned) {
    return makeTransport(deviceForPort(puerto, assigned));
}

QString probeOpen(const QString& device) {
    const std::unique_ptr<ByteTransport> transport = makeTransport(device);
    if (!transport->open()) return describeOpenFailure(*transport, device);
    transport->close();
    return {};
}

} // namespace vireo
