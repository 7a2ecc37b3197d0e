#include "support/gui/ScriptedDialogos.h"
