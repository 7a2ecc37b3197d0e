// Placeholder: replaced by the subsystem's implementation.
#include "app/TForm1.h"
namespace vireo {
void TForm1::CrearPaginaPrograma() {}
void TForm1::InicializarRejillas(int) {}
void TForm1::MostrarPrograma() {}
void TForm1::LeerProgramaPlaca() {}
void TForm1::Abrirhex1Click() {}
void TForm1::ToolButton2Click() {}
} // namespace vireo
