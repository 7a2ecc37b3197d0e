// Placeholder: replaced by the subsystem's implementation.
#include "app/TForm1.h"
namespace vireo {
void TForm1::CrearPaginaEditor() {}
void TForm1::LeerConfiguracion() {}
void TForm1::GuardarConfiguracion() {}
void TForm1::EjecutarEnsamblador() {}
bool TForm1::ConfirmarCierre() { return true; }
void TForm1::Nuevo1Click() {}
void TForm1::Abrir1Click() {}
void TForm1::Guardar1Click() {}
void TForm1::Cerrar1Click() {}
void TForm1::Salir1Click() {}
void TForm1::Copiar1Click() {}
void TForm1::Cortar1Click() {}
void TForm1::Pegar1Click() {}
void TForm1::SeleccionarTodo1Click() {}
void TForm1::Buscar1Click() {}
void TForm1::Reemplazar1Click() {}
void TForm1::ComboBox1Click() {}
void TForm1::ComboBox2Click() {}
void TForm1::EnsamblarClick() {}
void TForm1::Ensamblar1Click() {}
void TForm1::RutaMpasm1Click() {}
} // namespace vireo
