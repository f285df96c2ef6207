#!/usr/bin/env bash
# Reviews the end-of-chapter cards without a window from chapter 12's map, as a tester types it: the
# jump plays chapter 12 to its end, each card is photographed and then closed, the transition card
# leads on to chapter 24, which is played to its end too, and the final board ends the run. Passes
# when the run exits 0 on its own, leaving exactly one PNG image per card.
#   auto_cards_run.sh PROGRAM SOURCE_DIR
set -uo pipefail
. "$(dirname "$0")/temp_project.sh"
# No frame limit: the run ends only when the final board has been photographed.
timeout 900 "$program" /Game/Maps/L_Redaved_Cap12 "-ProjectDir=$project" VlSaltarA=fin VlAutoTarjetas -headless
status=$?
fail() { echo "auto_cards_run: $1" >&2; exit 1; }
[ "$status" -eq 0 ] || fail "exit status $status"
shots="$project/Saved/Screenshots/QA"
for card in fin_cap12 transicion tablero_final; do
  file="$shots/QA_auto_$card.png"
  [ -f "$file" ] || fail "no picture of the card $card"
  [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "QA_auto_$card.png is not a PNG image"
done
[ "$(find "$shots" -name '*.png' | wc -l)" -eq 3 ] || fail "pictures other than the three cards: $(ls "$shots")"
grep -q "Capitulo cap24 en marcha" "$project/Saved/Logs/Vantorell.log" || fail "chapter 24 did not start"
exit 0
