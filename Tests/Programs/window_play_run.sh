#!/usr/bin/env bash
# Chapter 12's first minutes in a real window on a virtual display, played by an input timeline in
# a project folder that shares the game's content: the menu to a new game by keys, the visor, REVU
# driven while the mast camera turns, the pause menu and back. Passes when the run exits 0, the log
# shows the play in order, and the pictures are as a player would see them: none black, the view
# changed by the turn, the pause menu over the picture and the game's view back after it.
#   window_play_run.sh PROGRAM SOURCE_DIR
set -uo pipefail
. "$(dirname "$0")/temp_project.sh"
. "$(dirname "$0")/log_order.sh"
fail() { echo "window_play_run: $1" >&2; exit 1; }
log="$project/Saved/Logs/Vantorell.log"
pictures="$project/Saved/Screenshots/Entrada"
stats() { /usr/bin/python3 "$(dirname "$0")/picture_stats.py" "$@"; }
# True when the awk condition holds for the numbers of a stats line.
holds() { awk -v line="$1" "BEGIN { split(line, v, \" \"); exit !($2) }"; }

cp "$(dirname "$0")/Timelines/ventana_cap12.json" "$project/entrada.json"
xvfb-run -a -s "-screen 0 1600x900x24" "$program" "-ProjectDir=$project" VlEntrada=entrada.json -frames=900
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
expect_in_order "$log" "Menu: boton «Nueva partida» por tecla Enter" "Menu: boton «Comenzar" \
  "Capitulo cap12 en marcha" "Narrativa: cap12 entra en c12_02_mirar" "Narrativa: cap12 entra en c12_03_kit" \
  "Vantorell: con ventana, 900 fotogramas" || fail "the play did not go as the timeline says"
grep -F "IGNORADA" "$log" && fail "the menu ignored a key of the timeline"
for name in menu_nueva_partida visor girado pausa sigue; do
  [ -f "$pictures/$name.png" ] || fail "no picture $name.png"
done
if [ -n "${VL_KEEP_FRAMES:-}" ]; then
  mkdir -p "$VL_KEEP_FRAMES" && cp "$pictures"/*.png "$VL_KEEP_FRAMES/"
fi

# Mean brightness and share of bright pixels (per cent). The chapter opens before dawn: the night
# picture is the dark ground under a sky of stars, not black.
menu=$(stats "$pictures/menu_nueva_partida.png")
holds "$menu" "v[1] > 40" || fail "the menu picture is dark: $menu"
for name in visor girado sigue; do
  line=$(stats "$pictures/$name.png")
  holds "$line" "v[1] > 2 && v[2] > 0.05" || fail "$name.png is black: $line"
done
# Share of pixels that changed (per cent): the mast camera's turn moves the sky across the view; the
# pause menu covers a good part of it, and after the resume the view is the one before the pause.
turn=$(stats "$pictures/visor.png" "$pictures/girado.png")
holds "$turn" "v[3] > 0.2" || fail "the view did not change with the turn: $turn"
paused=$(stats "$pictures/girado.png" "$pictures/pausa.png")
holds "$paused" "v[3] > 10" || fail "no pause menu over the picture: $paused"
resumed=$(stats "$pictures/girado.png" "$pictures/sigue.png")
holds "$resumed" "v[3] < 5" || fail "the picture after the resume is not the game's: $resumed"
exit 0
