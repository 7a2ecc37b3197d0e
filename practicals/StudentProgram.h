#pragma once
// A student's program as a practical takes it: an .asm assembled with gpasm into a folder of
// its own, or a .hex with the .cod beside it when there is one.

#include "memory/ArchivoCod.h"
#include "memory/ProgramaPic.h"

#include <QString>
#include <memory>

namespace vireo::practicals {

struct StudentProgram {
    QString path;
    std::unique_ptr<ProgramaPic> program; // null when it could not be had
    ArchivoCod cod;                       // empty without one
    // Why there is no program: the assembler's first error with its line ("línea 12: ..."),
    // or why the HEX could not be read.
    QString error;

    // The assembler's command: gpasm, or VIREO_GPASM when set.
    static QString assembler();
    static StudentProgram load(const QString& path);
};

} // namespace vireo::practicals
