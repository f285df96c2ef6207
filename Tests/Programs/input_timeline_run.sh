#!/usr/bin/env bash
# The program played by a recorded input timeline, headless, in a project folder that shares the
# game's content: from the menu to a new game by keys, the visor switched on and REVU driven and
# turned until chapter 12's look-and-drive step is done, with the picture the timeline asks for;
# played again, the same picture to the byte. Then timelines that cannot be played: each ends the
# run before any map with exit status 1.
#   input_timeline_run.sh PROGRAM SOURCE_DIR
set -uo pipefail
. "$(dirname "$0")/temp_project.sh"
. "$(dirname "$0")/log_order.sh"
fail() { echo "input_timeline_run: $1" >&2; exit 1; }
log="$project/Saved/Logs/Vantorell.log"

cp "$(dirname "$0")/Timelines/menu_a_conducir_cap12.json" "$project/entrada.json"
"$program" "-ProjectDir=$project" VlEntrada=entrada.json -headless
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
expect_in_order "$log" "Entrada: 21 eventos de $project/entrada.json" \
  "Menu: boton «Nueva partida» por tecla Enter" "Menu: boton «Comenzar" \
  "Capitulo cap12 en marcha" "Narrativa: cap12 entra en c12_01_visor" "Narrativa: cap12 entra en c12_02_mirar" \
  "REVU: acuse de tarea" "Narrativa: cap12 entra en c12_03_kit" "Vantorell: arranque sin ventana, 711 fotogramas" ||
  fail "the play did not go as the timeline says"
grep -F "IGNORADA" "$log" && fail "the menu ignored a key of the timeline"
picture="$project/Saved/Screenshots/Entrada/cap12_conduciendo.png"
[ "$(head -c 8 "$picture" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "no picture of the drive"
mv "$picture" "$project/primera.png"
"$program" "-ProjectDir=$project" VlEntrada=entrada.json -headless >/dev/null 2>&1 || fail "the second play failed"
cmp -s "$project/primera.png" "$picture" || fail "the same timeline played a different game the second time"

refused() { # TIMELINE_ARGUMENT EXPECTED_LOG_TEXT
  rm -f "$log"
  "$program" "-ProjectDir=$project" "VlEntrada=$1" -headless -frames=5
  status=$?
  [ "$status" -eq 1 ] || fail "VlEntrada=$1: exit status $status, not 1"
  grep -qF -- "$2" "$log" || fail "VlEntrada=$1: no \"$2\" in the log"
  grep -qF "Flujo:" "$log" && fail "VlEntrada=$1: a map was opened"
  grep -qF "Vantorell: arranque" "$log" && fail "VlEntrada=$1: frames ran"
  return 0
}
printf '{"eventos": [{"cuadro": 3, "tocar": "Entr"}]}' > "$project/mala.json"
refused mala.json "Entrada: $project/mala.json no vale: evento 1: tecla desconocida \"Entr\""
refused no_esta.json "Entrada: no se pudo leer $project/no_esta.json"
refused ../fuera.json "Entrada: ../fuera.json no es un archivo dentro de la carpeta del proyecto"
exit 0
