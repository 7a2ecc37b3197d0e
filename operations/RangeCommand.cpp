// Placeholder: replaced by the subsystem's implementation.
#include "app/TForm1.h"
namespace vireo {
void TForm1::EscrRangoMemo1Click() {}
} // namespace vireo
