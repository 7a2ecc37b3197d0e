#include "app/TForm1.h"
#include "operations/TForm4.h"

namespace vireo {

// Not modal: the dialog disables this window itself while it is shown.
void TForm1::EscrRangoMemo1Click() {
    Form4->show();
    Form4->raise();
    Form4->activateWindow();
}

} // namespace vireo
