#!/usr/bin/env bash
# Fails when an include runs upward. The floors, from the bottom:
#   the core library, no widgets; each room includes only the rooms named beside it:
#     base/                    shared texts, settings, state files, hexadecimal helpers
#     memory/                  base
#     link/                    base, memory
#     device/                  base (the PIC: core, peripherals, pin bus); the peripherals
#                              know the chip through DeviceCore.h, not Pic16F87x.h
#     parts/                   device (the board's parts on the pin bus), through DeviceCore.h
#     debugger/                memory, device
#     virtualboard/            base, memory, link, device, parts
#     practicals/              base, memory, link, device, parts, virtualboard (graded scenarios)
#   frame/                     the contracts the pages and dialogs need from the frame
#   the GUI folders            pages, dialogs and commands; they may include each other
#   app/                       the frame itself: only app/, the tests and benchmarks include it
#   tools/                     vireoctl, on the core alone
# The build already stops a widget header in the core and vireoctl; this check also names the
# file and the line.
set -euo pipefail
cd "$(dirname "$0")/.."

folders() { find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' -printf '%f\n' | sort; }
core='base|memory|link|device|parts|debugger|virtualboard|practicals'
gui=$(folders | grep -Evx "build|tests|bench|tools|cmake|packaging|resources|scripts|app|frame|$core" |
  paste -sd'|' -)
gui=${gui:-none}
widgets='Q(Widget|MainWindow|Dialog|Painter|Pixmap|Image|Font|Color|Action|Menu|Label|PushButton|Application|Gui|Widgets|TableView|TableWidget|TextEdit|PlainTextEdit|LineEdit|KeyEvent|MouseEvent|Palette|Icon|Screen)\b'

status=0
# check MESSAGE PATTERN FOLDER...: every include line in FOLDER's sources matching PATTERN fails.
check() {
  local message=$1 pattern=$2
  shift 2
  local f hit
  while IFS= read -r f; do
    while IFS= read -r hit; do
      echo "$f:$hit: $message" >&2
      status=1
    done < <(grep -nP "^\s*#\s*include\s*$pattern" "$f" || true)
  done < <(git ls-files -- "$@" | grep -E '\.(cpp|h)$' || true)
}

above_core=$(folders | grep -Evx "build|tests|bench|app" | paste -sd' ' -)
# shellcheck disable=SC2086
check "app/ is included only by app/, the tests and the benchmarks" '"app/' $above_core
check "frame/ includes the core only" "\"(app|tools|$gui)/" frame
check "vireoctl is built on the core alone" "\"(app|frame|$gui)/" tools
check "no widget in the core or vireoctl" "<(QtWidgets/|QtGui/)?$widgets" ${core//|/ } tools
# floor ROOM ALLOWED...: ROOM's sources include only ROOM itself and the ALLOWED rooms.
floor() {
  local room=$1
  shift
  local allowed
  allowed=$(printf '%s|' "$room" "$@")
  check "$room/ includes only ${*:-itself}${*:+ and itself} of the project's folders" \
    "\"(?!(${allowed%|})/)[A-Za-z]+/" "$room"
}
floor base
floor memory base
floor link base memory
floor device base
floor parts device
floor debugger memory device
floor virtualboard base memory link device parts
floor practicals base memory link device parts virtualboard

# The peripherals and the board's parts know the chip through its contract (device/DeviceCore.h,
# device/Peripheral.h), never the whole chip: only the chip itself includes device/Pic16F87x.h.
# Pins.h reads a whole chip's pins as the board shows them, from above it: it may.
chip='"device/Pic16F87x\.h"'
# shellcheck disable=SC2046
check "only the chip includes device/Pic16F87x.h: use device/DeviceCore.h" "$chip" \
  $(git ls-files -- device | grep -Evx 'device/(Pic16F87x\.(h|cpp)|Pins\.h)')
check "the board's parts know the chip through device/DeviceCore.h" "$chip" parts

exit "$status"
