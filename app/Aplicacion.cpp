#include "app/Aplicacion.h"

#include "app/TAboutBox.h"
#include "app/TForm1.h"
#include "app/TManualUsuario.h"
#include "app/TSplashScreen1.h"
#include "operations/TForm2.h"
#include "operations/TForm4.h"
#include "operations/TForm5.h"
#include "source/PaginaEditor.h"
#include "source/TForm3.h"
#include "source/TForm6.h"

#include <QTimer>

namespace vireo {

Aplicacion::Aplicacion(Contexto& contexto)
    : splash_(std::make_unique<TSplashScreen1>()), form1_(std::make_unique<TForm1>(contexto)),
      form2_(std::make_unique<TForm2>(contexto, *form1_)),
      form3_(std::make_unique<TForm3>(*form1_)),
      form4_(std::make_unique<TForm4>(contexto, *form1_, *form1_)),
      form5_(std::make_unique<TForm5>(*form1_)), aboutBox_(std::make_unique<TAboutBox>()),
      manualUsuario_(std::make_unique<TManualUsuario>()), form6_(std::make_unique<TForm6>()) {
    TForm1& f = *form1_;
    f.SplashScreen1 = splash_.get();
    f.Form2 = form2_.get();
    f.Form3 = form3_.get();
    f.Form4 = form4_.get();
    f.Form5 = form5_.get();
    f.AboutBox = aboutBox_.get();
    f.ManualUsuario = manualUsuario_.get();
    f.TabSheet1->Form6 = form6_.get();
    splash_->Form1 = form1_.get();
    QObject::connect(form3_.get(), &TForm3::EnsambladorElegido, form1_.get(),
                     &TForm1::FijarEnsamblador);
}

Aplicacion::~Aplicacion() = default;

void Aplicacion::iniciar() {
    splash_->show();
    splash_->Centrar();
    splash_->Timer1->start();
}

} // namespace vireo
