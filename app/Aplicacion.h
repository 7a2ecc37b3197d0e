#pragma once
// Creates every window once, in the program's order (splash, main window, run-from dialog,
// assembler path dialog, range dialog, progress window, about box, manual, assembler errors),
// and keeps them until the end. Tests create one over their own Contexto and drive the
// handlers directly; the program calls iniciar() to show the splash and start its timer.

#include "frame/Contexto.h"

#include <memory>

namespace vireo {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TAboutBox;
class TManualUsuario;
class TSplashScreen1;

class Aplicacion {
public:
    explicit Aplicacion(Contexto& contexto);
    ~Aplicacion();

    TForm1& form1() { return *form1_; }
    TSplashScreen1& splash() { return *splash_; }

    // Shows the splash; 2500 ms later its timer shows the main window.
    void iniciar();

private:
    // Built in this order and destroyed in the reverse one, so the dialogs, which hold the
    // main window, go before it.
    std::unique_ptr<TSplashScreen1> splash_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TForm3> form3_;
    std::unique_ptr<TForm4> form4_;
    std::unique_ptr<TForm5> form5_;
    std::unique_ptr<TAboutBox> aboutBox_;
    std::unique_ptr<TManualUsuario> manualUsuario_;
    std::unique_ptr<TForm6> form6_;
};

} // namespace vireo
