#!/usr/bin/env bash
# Films a two-shot list headless in chapter 12, in a project folder that shares the game's
# content; passes when the run exits 0 and leaves every frame as a PNG image in its shot's folder
# and the completion file with its exact text.
#   capture_run.sh PROGRAM SOURCE_DIR
set -uo pipefail
. "$(dirname "$0")/temp_project.sh"
cat > "$project/tomas.json" <<'LIST'
{"salida": "Rodaje", "fps": 30,
 "tomas": [
  {"nombre": "Llegada", "cuadros": 4, "asentar": 2, "previo": 2, "suavizado": 0,
   "camara": [{"pos_cm": [-3000, 3000, 600], "mira_cm": [0, 0, 100], "focal_mm": 35},
              {"pos_cm": [-1500, 3500, 400], "focal_mm": 50}]},
  {"nombre": "Cielo", "cuadros": 3, "asentar": 1, "previo": 0,
   "camara": [{"pos_cm": [0, 0, 300], "mira_azel": [90, 10]}]}
 ]}
LIST
"$program" "-ProjectDir=$project" VlCapitulo=cap12 VlRodaje=tomas.json -headless
status=$?
fail() { echo "capture_run: $1" >&2; exit 1; }
[ "$status" -eq 0 ] || fail "exit status $status"
out="$project/Saved/Rodaje"
for frame in Llegada/Llegada_0000 Llegada/Llegada_0001 Llegada/Llegada_0002 Llegada/Llegada_0003 \
             Cielo/Cielo_0000 Cielo/Cielo_0001 Cielo/Cielo_0002; do
  file="$out/$frame.png"
  [ -f "$file" ] || fail "no frame $frame.png"
  [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$frame.png is not a PNG image"
done
[ "$(find "$out/Llegada" -name '*.png' | wc -l)" -eq 4 ] || fail "preview frames were saved"
[ "$(cat "$out/RODAJE_FIN.txt")" = "2 tomas rodadas" ] || fail "the completion file reads: $(cat "$out/RODAJE_FIN.txt")"
[ "$(tail -c 1 "$out/RODAJE_FIN.txt" | od -An -tx1 | tr -d ' ')" = "0a" ] || fail "the completion file does not end its line"
if [ -n "${VL_KEEP_FRAMES:-}" ]; then
  mkdir -p "$VL_KEEP_FRAMES" && cp -r "$out/." "$VL_KEEP_FRAMES/"
fi
exit 0
