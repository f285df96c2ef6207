#!/usr/bin/env bash
# The player's input recorded to a timeline and played back, headless, in a project folder that
# shares the game's content: a timeline from the menu to REVU's drive is played while the run is
# recorded, and the recording, played in its turn, draws the same picture to the byte. A run
# recorded without a timeline writes the seed it drew, and plays back. A recording that could not be
# kept ends the run before any map with exit status 1.
#   input_record_run.sh PROGRAM SOURCE_DIR
set -uo pipefail
. "$(dirname "$0")/temp_project.sh"
. "$(dirname "$0")/log_order.sh"
fail() { echo "input_record_run: $1" >&2; exit 1; }
log="$project/Saved/Logs/Vantorell.log"
picture="$project/Saved/Screenshots/Entrada/cap12_conduciendo.png"

cp "$(dirname "$0")/Timelines/menu_a_conducir_cap12.json" "$project/entrada.json"
"$program" "-ProjectDir=$project" VlEntrada=entrada.json VlGrabar=informe/grabada.json -headless
status=$?
[ "$status" -eq 0 ] || fail "exit status $status while recording"
# The timeline's taps are recorded as presses and releases: 28 events, the picture and the size of
# the picture included.
expect_in_order "$log" "Grabacion: la entrada se graba en $project/informe/grabada.json (semilla 12)" \
  "REVU: acuse de tarea" "Grabacion: 28 eventos en $project/informe/grabada.json, hasta el cuadro 710" ||
  fail "the recording did not go as expected"
[ -f "$picture" ] || fail "no picture of the drive while recording"
mv "$picture" "$project/grabando.png"

"$program" "-ProjectDir=$project" VlEntrada=informe/grabada.json -headless
status=$?
[ "$status" -eq 0 ] || fail "exit status $status playing the recording"
expect_in_order "$log" "Entrada: 28 eventos de $project/informe/grabada.json" "Menu: boton «Nueva partida» por tecla Enter" \
  "Narrativa: cap12 entra en c12_03_kit" "Vantorell: arranque sin ventana, 711 fotogramas" ||
  fail "the recording did not play the same game"
cmp -s "$project/grabando.png" "$picture" || fail "the recording played a different game from the one recorded"

# Without a timeline the run draws a fresh seed and the file keeps it.
"$program" "-ProjectDir=$project" VlGrabar=sola.json -headless -frames=5 || fail "a recording without a timeline failed"
seed=$(grep -o '"semilla": [0-9]*' "$project/sola.json" | grep -o '[0-9]*$')
[ -n "$seed" ] || fail "no seed in the recording"
grep -qF "Grabacion: la entrada se graba en $project/sola.json (semilla $seed)" "$log" || fail "the run's seed is not the file's"
"$program" "-ProjectDir=$project" VlEntrada=sola.json -headless || fail "the recording without a timeline does not play"

refused() { # ARGUMENTS... -- EXPECTED_LOG_TEXT
  local expected=${*: -1}
  rm -f "$log"
  "$program" "-ProjectDir=$project" "${@:1:$#-1}" -headless -frames=5
  status=$?
  [ "$status" -eq 1 ] || fail "$*: exit status $status, not 1"
  grep -qF -- "$expected" "$log" || fail "$*: no \"$expected\" in the log"
  grep -qF "Flujo:" "$log" && fail "$*: a map was opened"
  return 0
}
refused VlGrabar=../fuera.json "Grabacion: ../fuera.json no es un archivo dentro de la carpeta del proyecto"
mkdir -p "$project/carpeta"
refused VlGrabar=carpeta "Grabacion: no se pudo escribir $project/carpeta"
refused VlEntrada=entrada.json VlGrabar=entrada.json "Grabacion: $project/entrada.json es la entrada que se reproduce"
cmp -s "$(dirname "$0")/Timelines/menu_a_conducir_cap12.json" "$project/entrada.json" || fail "the played timeline was overwritten"
exit 0
