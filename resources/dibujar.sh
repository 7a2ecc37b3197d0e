#!/bin/sh
# Draws the program's pictures and the fallback tool bar icons (ImageMagick 6).
# Run once from this folder; the PNGs are kept in the repository.
set -e
SANS=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
BOLD=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
MONO=/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf
STRIP="-depth 8 -strip -define png:exclude-chunks=date,time"

# A chip: dark body with pins on both long sides.
chip() { # size x y w h
  echo "-fill #2b2b2b -stroke #101010 -draw 'roundrectangle $2,$3 $(($2+$4)),$(($3+$5)) 2,2'"
}

# Title picture of the splash window, 637 x 306.
convert -size 637x306 gradient:'#0b3d2e-#146b4f' \
  -fill none -stroke '#2f8f6a' -strokewidth 2 \
  -draw "line 0,272 180,272" -draw "line 180,272 207,245" -draw "line 207,245 637,245" \
  -draw "line 0,290 200,290" -draw "line 200,290 228,262" -draw "line 228,262 637,262" \
  -draw "line 420,40 420,120" -draw "line 460,40 460,120" -draw "line 500,40 500,120" \
  -stroke none -fill '#d9a441' \
  -draw "circle 420,40 424,40" -draw "circle 460,40 464,40" -draw "circle 500,40 504,40" \
  -fill '#1c1c1c' -stroke '#000000' -strokewidth 1 -draw "roundrectangle 392,110 528,190 4,4" \
  -fill '#c0c0c0' -stroke none \
  -draw "rectangle 400,100 406,110" -draw "rectangle 416,100 422,110" -draw "rectangle 432,100 438,110" \
  -draw "rectangle 448,100 454,110" -draw "rectangle 464,100 470,110" -draw "rectangle 480,100 486,110" \
  -draw "rectangle 496,100 502,110" -draw "rectangle 512,100 518,110" \
  -draw "rectangle 400,190 406,200" -draw "rectangle 416,190 422,200" -draw "rectangle 432,190 438,200" \
  -draw "rectangle 448,190 454,200" -draw "rectangle 464,190 470,200" -draw "rectangle 480,190 486,200" \
  -draw "rectangle 496,190 502,200" -draw "rectangle 512,190 518,200" \
  -fill '#8a8a8a' -font "$MONO" -pointsize 15 -annotate +420+156 'PIC16F87x' \
  -fill '#f4f1e6' -font "$BOLD" -pointsize 96 -annotate +40+140 'Vireo' \
  -fill '#d9a441' -font "$BOLD" -pointsize 30 -annotate +46+188 'Versión 1.00' \
  -fill '#cfe8dc' -font "$SANS" -pointsize 17 \
  -annotate +46+226 'Entorno de desarrollo para la placa PIC16F87x' \
  $STRIP splash.png

# The about box's chip, 32 x 32.
convert -size 32x32 xc:none \
  -fill '#c0c0c0' -stroke none \
  -draw "rectangle 3,8 7,10" -draw "rectangle 3,14 7,16" -draw "rectangle 3,20 7,22" \
  -draw "rectangle 24,8 28,10" -draw "rectangle 24,14 28,16" -draw "rectangle 24,20 28,22" \
  -fill '#262626' -stroke '#000000' -draw "roundrectangle 7,4 24,27 2,2" \
  -fill '#707070' -stroke none -draw "circle 11,8 12,8" \
  $STRIP chip.png

# The about box's upright picture, 50 x 136: a board seen from above.
convert -size 50x136 xc:'#146b4f' \
  -fill none -stroke '#0b3d2e' -strokewidth 2 -draw "rectangle 1,1 48,134" \
  -stroke '#2f8f6a' -strokewidth 1 \
  -draw "line 10,10 10,126" -draw "line 40,10 40,60" -draw "line 40,60 25,75" -draw "line 25,75 25,126" \
  -fill '#1c1c1c' -stroke '#000000' -draw "rectangle 14,20 36,58" \
  -fill '#c0c0c0' -stroke none \
  -draw "rectangle 11,23 14,25" -draw "rectangle 11,30 14,32" -draw "rectangle 11,37 14,39" \
  -draw "rectangle 11,44 14,46" -draw "rectangle 11,51 14,53" \
  -draw "rectangle 36,23 39,25" -draw "rectangle 36,30 39,32" -draw "rectangle 36,37 39,39" \
  -draw "rectangle 36,44 39,46" -draw "rectangle 36,51 39,53" \
  -fill '#d9a441' -draw "circle 25,90 29,90" -draw "circle 10,110 12,110" -draw "circle 40,110 42,110" \
  -fill '#8a8a8a' -draw "rectangle 16,118 34,130" \
  $STRIP placa.png

# Tool bar icons, 24 x 24.
ico() { convert -size 24x24 xc:none "$@" $STRIP "$OUT"; }
OUT=nuevo.png ico -fill white -stroke '#555555' -draw "polygon 5,2 15,2 20,7 20,22 5,22" \
  -fill '#dddddd' -draw "polygon 15,2 15,7 20,7"
OUT=abrir.png ico -fill '#e8b84a' -stroke '#8a6a1c' -draw "polygon 2,6 9,6 11,8 20,8 20,20 2,20" \
  -fill '#f5d27a' -draw "polygon 2,20 6,11 23,11 20,20"
OUT=guardar.png ico -fill '#3b6fb6' -stroke '#1d3d6b' -draw "roundrectangle 3,3 21,21 2,2" \
  -fill white -stroke none -draw "rectangle 7,4 17,10" -fill '#cfcfcf' -draw "rectangle 7,14 17,20" \
  -fill '#1d3d6b' -draw "rectangle 13,5 15,9"
OUT=copiar.png ico -fill white -stroke '#555555' -draw "rectangle 3,3 14,16" -draw "rectangle 9,8 20,21" \
  -stroke '#999999' -draw "line 11,12 18,12" -draw "line 11,15 18,15" -draw "line 11,18 16,18"
OUT=cortar.png ico -fill none -stroke '#333333' -strokewidth 2 -draw "line 7,2 15,15" -draw "line 17,2 9,15" \
  -stroke '#b22222' -draw "circle 7,18 7,15" -draw "circle 17,18 17,15"
OUT=pegar.png ico -fill '#b0793a' -stroke '#6b4a20' -draw "roundrectangle 3,4 17,21 2,2" \
  -fill '#9a9a9a' -draw "rectangle 7,2 13,6" -fill white -stroke '#555555' -draw "rectangle 10,10 21,22"
OUT=buscar.png ico -fill '#dbe9f7' -stroke '#333333' -strokewidth 2 -draw "circle 10,10 10,4" \
  -strokewidth 3 -draw "line 14,14 21,21"
OUT=reemplazar.png ico -fill '#dbe9f7' -stroke '#333333' -strokewidth 2 -draw "circle 8,8 8,3" \
  -strokewidth 3 -draw "line 11,11 15,15" \
  -fill none -stroke '#2e8b57' -strokewidth 2 -draw "line 14,21 21,21" -draw "line 21,21 21,15" \
  -fill '#2e8b57' -stroke none -draw "polygon 18,15 24,15 21,11"
# Memory card: a notched blue card.
card() { echo "polygon 4,3 15,3 20,8 20,21 4,21"; }
OUT=tarjeta_test.png ico -fill '#3b6fb6' -stroke '#1d3d6b' -draw "$(card)" \
  -fill '#d9a441' -stroke none -draw "rectangle 7,4 9,8" -draw "rectangle 11,4 13,8" \
  -fill none -stroke '#2ecc40' -strokewidth 3 -draw "polyline 8,15 11,18 17,11"
OUT=tarjeta_copiar.png ico -fill '#3b6fb6' -stroke '#1d3d6b' -draw "polygon 10,6 18,6 22,10 22,22 10,22" \
  -fill '#262626' -stroke '#000000' -draw "rectangle 1,1 8,10" \
  -fill '#e8e8e8' -stroke none -draw "polygon 6,13 6,19 3,16" -draw "rectangle 6,15 9,17" \
  -fill '#c0392b' -draw "polygon 9,12 13,16 9,20"
OUT=tarjeta_leer.png ico -fill '#3b6fb6' -stroke '#1d3d6b' -draw "polygon 1,1 8,1 11,4 11,14 1,14" \
  -fill '#262626' -stroke '#000000' -draw "rectangle 13,12 22,22" \
  -fill '#c0392b' -stroke none -draw "polygon 8,17 12,21 12,13"
OUT=ejecutar.png ico -fill '#2e8b57' -stroke '#1b5e3a' -draw "polygon 6,3 20,12 6,21"
OUT=ejecutar_desde.png ico -fill '#2e8b57' -stroke '#1b5e3a' -draw "polygon 9,3 22,12 9,21" \
  -fill '#333333' -stroke none -draw "rectangle 2,3 5,21"
