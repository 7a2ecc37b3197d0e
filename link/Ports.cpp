// Placeholder: replaced by the subsystem's implementation.
#include "link/Ports.h"
namespace vireo {
QString deviceForPort(int) { return {}; }
std::unique_ptr<ByteTransport> makeTransport(const QString&) { return nullptr; }
std::unique_ptr<ByteTransport> makeTransportForPort(int) { return nullptr; }
QString describeOpenError(OpenError, const QString&) { return {}; }
} // namespace vireo
