// Placeholder: replaced by the application shell.
#include "app/Aplicacion.h"
#include "app/TForm1.h"
#include "app/TSplashScreen1.h"
namespace vireo {
Aplicacion::Aplicacion(Contexto& contexto)
    : splash_(std::make_unique<TSplashScreen1>()), form1_(std::make_unique<TForm1>(contexto)) {}
Aplicacion::~Aplicacion() = default;
void Aplicacion::iniciar() {}
} // namespace vireo
