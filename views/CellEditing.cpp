// Placeholder: replaced by the subsystem's implementation.
#include "app/TForm1.h"
namespace vireo {
void TForm1::PrepararEdicionCeldas() {}
void TForm1::CompletarEdicionActiva() {}
} // namespace vireo
