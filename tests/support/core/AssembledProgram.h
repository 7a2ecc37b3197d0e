#pragma once
// A test program in PIC assembly, put through gpasm and loaded into a PIC's program memory.

#include "device/Pic16F87x.h"

#include <QString>

namespace vireo::test {

// Assembles tests/data/<relativePath> (its includes beside it) and loads the words. False,
// with gpasm's messages in *error, when gpasm is missing or the source has errors.
bool loadAssembled(vireo::sim::Pic16F87x& pic, const QString& relativePath, QString* error);

} // namespace vireo::test
