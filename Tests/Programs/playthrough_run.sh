#!/usr/bin/env bash
# The whole game played by keys, headless, in a project folder that shares the game's content. The
# input timeline (partida.json unless another is named) starts a new game from the menu, plays
# chapter 12 from the visor to the reply in the mailbox (the Earth's reply waited out in mission
# time, no jump), closes the end-of-chapter and transition cards, walks chapter 24 station by station
# through the three sols, the sprout and the message to Earth to the final board, and goes back to
# the menu. The timelines:
#   partida.json            at level Cadete;
#   partida_imposible.json  at level Imposible, its calculations typed into the challenge panel;
#   partida_guardada.json   at level Cadete, saved into slot 1 from the pause menu in the middle of
#                           each chapter (the kit delivered; the habitat board read), back to the
#                           main menu, the slot loaded from its load page and the chapter played on
#                           from the saved beat.
# Passes when the run exits 0 and its log shows every beat in order (for the saved play also the
# menu, the slot with its beat, the load and the beat entered again) and the menu taking keys again,
# with no jump, no ignored key and no error. With --until-tasks (the sanitizer builds, where the
# whole play takes too long) the same timeline is played only until chapter 12's tasks are done and
# the message is on its way.
#   playthrough_run.sh PROGRAM SOURCE_DIR [TIMELINE] [--until-tasks]
set -uo pipefail
timeline=partida.json
short=0
for arg in "${@:3}"; do
  case "$arg" in
    --until-tasks) short=1 ;;
    *.json) timeline=$arg ;;
    *) echo "playthrough_run: unknown argument $arg" >&2; exit 2 ;;
  esac
done
. "$(dirname "$0")/temp_project.sh"
. "$(dirname "$0")/log_order.sh"
fail() { echo "playthrough_run ($timeline): $1" >&2; exit 1; }
log="$project/Saved/Logs/Vantorell.log"

# What each timeline shows before and around chapter 12: the level chosen on the new-game page
# (each press of the level chooser steps from the level it shows), the frames that reach the end
# of chapter 12's tasks, and the beats after which a saved play goes to the menu and comes back.
level_presses=()
tasks_frames=15500
saved_beats=()
case "$timeline" in
  partida.json) ;;
  partida_imposible.json) level_presses=("Cadete" "Ingeniero") ;;
  partida_guardada.json) tasks_frames=16500; saved_beats=(c12_04_lastre c24_02_autopsia) ;;
  *) fail "no expectations for this timeline" ;;
esac

cp "$(dirname "$0")/Timelines/$timeline" "$project/$timeline"
frames=()
[ "$short" -eq 1 ] && frames=(-frames=$tasks_frames)
"$program" "-ProjectDir=$project" "VlEntrada=$timeline" -headless "${frames[@]}"
status=$?
if [ -n "${VL_KEEP_FRAMES:-}" ]; then
  mkdir -p "$VL_KEEP_FRAMES" && cp "$project"/Saved/Screenshots/Entrada/*.png "$VL_KEEP_FRAMES/"
fi
[ "$status" -eq 0 ] || fail "exit status $status"

lines=("Menu: boton «Nueva partida» por tecla Enter")
for shown in "${level_presses[@]}"; do
  lines+=("Menu: boton «‹  $shown  ›» por tecla Enter")
done
lines+=("Menu: boton «Comenzar" "Capitulo cap12 en marcha")
declare -A titles=([cap12]="Una voz a 13 minutos" [cap24]="El error de REVU")
declare -A maps=([cap12]=/Game/Maps/L_Redaved_Cap12 [cap24]=/Game/Maps/L_Habitat_Cap24)
beat() { # CHAPTER BEAT: the beat's entry, and for a saved one the way to the menu and back to it
  lines+=("Narrativa: $1 entra en $2")
  local saved
  for saved in "${saved_beats[@]}"; do
    [ "$saved" = "$2" ] || continue
    lines+=("Mundo: mapa /Game/Maps/L_Menu cargado" "Menu: boton «Cargar» por tecla Enter"
            "Menu: boton «Ranura 1 · ${titles[$1]} · $2 · " "Flujo: viajar a ${maps[$1]} (VlCapitulo=$1?VlCargar=VlRanura1)"
            "Cargar VlRanura1: ok" "Narrativa: $1 entra en $2")
  done
}
for name in c12_00_musica c12_01_visor c12_02_mirar c12_03_kit c12_04_lastre c12_05_izar c12_06_alba \
            c12_06_contemplar c12_07_apuntar c12_08_enviar c12_08_zara c12_09_musica c12_09_ordenar \
            c12_09_tareas c12_09_llega; do
  beat cap12 "$name"
done
if [ "$short" -eq 0 ]; then
  for name in c12_10_corte c12_10_respuesta c12_11_buzon c12_11_correo c12_12_cierre; do
    beat cap12 "$name"
  done
  lines+=("Narrativa: cap12 terminado" "Flujo: viajar a /Game/Maps/L_Habitat_Cap24 (VlCapitulo=cap24)"
          "Capitulo cap24 en marcha")
  for name in c24_01_tablero c24_02_autopsia c24_02_reto_explorador c24_03_salida c24_03_caja c24_03_fotos \
              c24_04_calibracion c24_05_reto c24_06_registro c24_06_revisar c24_07_lavar c24_08_sembrar \
              c24_09_potencia c24_09_tres_soles c24_10_musica c24_10_brote c24_10_fiesta c24_11_racha \
              c24_11_enviar c24_11_llega c24_12_final; do
    beat cap24 "$name"
  done
  lines+=("Narrativa: cap24 terminado" "Mundo: mapa /Game/Maps/L_Menu cargado" "Menu: entrada tecla Down")
fi
expect_in_order "$log" "${lines[@]}" || fail "the play did not go as the timeline says"
[ "$(grep -c "Tarea hecha: c12_tarea_" "$log")" -eq 3 ] || fail "not every task was done"
grep -F "Salto de QA" "$log" && fail "a step was jumped"
grep -F "IGNORADA" "$log" && fail "the menu ignored a key of the timeline"
grep -E "(Error|Warning):" "$log" && fail "the play logged a warning or an error"
exit 0
