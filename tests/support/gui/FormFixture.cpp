#include "support/gui/FormFixture.h"
