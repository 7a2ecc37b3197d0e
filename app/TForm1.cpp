// Placeholder: replaced by the subsystem's implementation.
#include "app/TForm1.h"
#include <QCloseEvent>
#include <QShowEvent>
namespace vireo {
TForm1::TForm1(Contexto& contexto, QWidget* parent) : QMainWindow(parent), ctx(contexto) {}
TForm1::~TForm1() = default;
void TForm1::HabilitarPlaca(bool) {}
void TForm1::HabilitarEdicion(bool) {}
void TForm1::FormCreate() {}
void TForm1::FormShow() {}
void TForm1::FormClose() {}
void TForm1::BSincroClick() {}
void TForm1::COMM11Click() {}
void TForm1::COMM21Click() {}
void TForm1::TabSheet1Show() {}
void TForm1::TabSheet2Show() {}
void TForm1::TabSheet3Show() {}
void TForm1::TabSheet4Show() {}
void TForm1::TabSheet1Hide() {}
void TForm1::Button1Click() {}
void TForm1::AcercadeVireo1Click() {}
void TForm1::ManualdeUsuario1Click() {}
void TForm1::showEvent(QShowEvent* e) { QMainWindow::showEvent(e); }
void TForm1::closeEvent(QCloseEvent* e) { QMainWindow::closeEvent(e); }
} // namespace vireo
