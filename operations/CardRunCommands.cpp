// Placeholder: replaced by the subsystem's implementation.
#include "app/TForm1.h"
namespace vireo {
void TForm1::TestCARD1Click() {}
void TForm1::CopiarPICTarjeta1Click() {}
void TForm1::LeerTarjPIC1Click() {}
void TForm1::Ejecucin2Click() {}
void TForm1::Ejecucindesde1Click() {}
} // namespace vireo
