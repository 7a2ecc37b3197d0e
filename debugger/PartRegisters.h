#pragma once
// Which file addresses are registers on each part of the family, for the debugger's
// diagnostics: the PIC16F877's map, less what a smaller part lacks, plus the A parts' own.

#include "device/PicPart.h"

namespace vireo::sim {

// False for a location that reads 0 and ignores writes on the part: PORTD, PORTE, TRISD and
// TRISE on a 28-pin part; CMCON and CVRCON except on an A part; on a part of 192 bytes of RAM,
// banks 2 and 3 reach banks 0 and 1 from 0x20 on and have nothing at 0x10-0x1F.
bool implementedOnPart(const PicPart& part, int address);

} // namespace vireo::sim
