#!/usr/bin/env bash
# Takes packaging/captura.png, the screenshot the AppStream metadata points to: Vireo on the
# virtual board with a program loaded, on a virtual X screen. Needs xvfb, xdotool and imagemagick
# (not part of the build: the picture is committed).
#   packaging/captura.sh [build/default/app/vireo]
set -euo pipefail
cd "$(dirname "$0")/.."
vireo=$(realpath "${1:-build/default/app/vireo}")
programa=$(realpath tests/data/hex/gpasm_parpadeo.hex)
salida=$(realpath packaging)/captura.png
trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT

cat >"$trabajo/sesion.sh" <<FIN
set -u
cd "$trabajo"
VIREO_COM1=virtual VIREO_VIRTUAL_STATE="$trabajo/placa.estado" "$vireo" "$programa" &
sleep 10 # splash, first show and handshake on the paced virtual board
caja=\$(xdotool search --onlyvisible --name "PLACA ESTA ONLINE" | head -1)
[ -n "\$caja" ] && xdotool key --window "\$caja" Return
sleep 4
ventana=\$(xdotool search --onlyvisible --name "^Vireo  -  " | head -1)
import -window "\$ventana" "$salida"
kill %1
FIN
xvfb-run -a -s "-screen 0 1280x900x24" bash "$trabajo/sesion.sh"
echo "$salida"
