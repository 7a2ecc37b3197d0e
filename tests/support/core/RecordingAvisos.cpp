#include "support/core/RecordingAvisos.h"
