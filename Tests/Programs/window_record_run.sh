#!/usr/bin/env bash
# A play in a real window on a virtual display, recorded, then the recording played headless. The
# keys and the mouse come from outside the program (xdotool; the X server delivers them as it does a
# player's), each once the log shows the game ready for it, never after a wait on the clock: the
# menu to a new game, the visor, REVU driven while the mast turns in a window made smaller. The
# replay must take the game through the same steps, line for line of the log. In a project folder
# that shares the content.
#   window_record_run.sh PROGRAM SOURCE_DIR
set -uo pipefail
. "$(dirname "$0")/temp_project.sh"
fail() { echo "window_record_run: $1" >&2; exit 1; }
log="$project/Saved/Logs/Vantorell.log"
frames=420
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup installs it)"

# Inside the virtual display: the game recording in its window, and the player's keys.
play() { # PROGRAM PROJECT FRAMES
  local log="$2/Saved/Logs/Vantorell.log" line feed
  mkdir -p "$(dirname "$log")" && : > "$log"
  "$1" "-ProjectDir=$2" VlGrabar=ventana.json "-frames=$3" &
  local game=$!
  exec {feed}< <(tail -n +1 -F --pid="$game" "$log" 2>/dev/null)
  # Reads the log up to a line holding one of the texts (left in $line); false once the game has ended.
  upto() { while IFS= read -r line <&"$feed"; do for text; do [[ $line == *"$text"* ]] && return 0; done; done; return 1; }
  # The same within SECONDS; false when the time is up or the game has ended.
  within() {
    local seconds=$1
    shift
    while IFS= read -r -t "$seconds" line <&"$feed"; do for text; do [[ $line == *"$text"* ]] && return 0; done; done
    return 1
  }
  keys() {
    upto "mapa /Game/Maps/L_Menu cargado" || return
    # Without a window manager nothing gives the new window the keyboard: the player's click.
    timeout 10 xdotool search --sync --name Vantorell windowfocus
    # The menu ignores keys until it has settled: Enter, one at a time, until it takes one. A key
    # that reached no window says nothing, so it is sent again when the menu stays silent.
    while kill -0 "$game" 2>/dev/null; do
      xdotool key Return
      within 5 "IGNORADA" "Menu: boton" && [[ $line == *"Menu: boton"* ]] && break
    done
    xdotool key Down Down Down Return
    upto "entra en c12_01_visor" || return
    # The visor takes E once the chapter's opening lets keys through: E until the next step.
    while kill -0 "$game" 2>/dev/null && ! grep -qF "entra en c12_02_mirar" "$log"; do xdotool key e; done
    upto "entra en c12_02_mirar" || return
    # The player makes the window smaller while driving: the interface is laid out anew for it.
    xdotool search --name Vantorell windowsize 1280 720 keydown w
    for _ in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove_relative -- 40 0; done
    upto "REVU: acuse de tarea" && xdotool keyup w
  }
  keys
  wait "$game"
}
xvfb-run -a -s "-screen 0 1600x900x24" bash -c "$(declare -f play); play \"\$@\"" play "$program" "$project" "$frames"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status in the window"
grep -qF "Vantorell: con ventana, $frames fotogramas" "$log" || fail "the window run did not run its frames"
grep -qF "Narrativa: cap12 entra en c12_02_mirar" "$log" || fail "the keys did not take the game to the drive"
grep -qF '"pulsar":"W"' "$project/ventana.json" || fail "the drive was not recorded"
grep -qF '"ventana":[1280,720]' "$project/ventana.json" || fail "the window's new size was not recorded"

# The game's own steps, without the times of the lines.
steps() { sed -n 's/^\[[^]]*\] LogVantorell: //p' "$1" | grep -E '^(Warning: )?(Menu|Narrativa|Capitulo|REVU|Flujo):'; }
steps "$log" > "$project/ventana.txt"
"$program" "-ProjectDir=$project" VlEntrada=ventana.json "-frames=$frames" -headless >/dev/null 2>&1 ||
  fail "the recording did not play"
steps "$log" > "$project/repeticion.txt"
diff "$project/ventana.txt" "$project/repeticion.txt" >&2 || fail "the recording played a different game from the window's"
exit 0
