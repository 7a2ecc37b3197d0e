// Placeholder: replaced by the subsystem's implementation.
#include "app/TForm1.h"
namespace vireo {
void TForm1::MostrarProgreso(const QString&, const QString&, int) {}
void TForm1::CerrarProgreso() {}
void TForm1::LRamClick() {}
void TForm1::LEpromClick() {}
void TForm1::LUsuClick() {}
void TForm1::EProgClick() {}
void TForm1::EsEpromClick() {}
void TForm1::ERamClick() {}
void TForm1::Leerbyte1Click() {}
} // namespace vireo
