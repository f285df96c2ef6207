#!/usr/bin/env bash
# Starts the game headless, as a player would on a machine without a sound card, in a scratch
# project folder that shares the content. Passes when standard error holds no line from the sound
# libraries (ALSA, OpenAL Soft) and the only sound line on it and in the game's log is the game's
# own about the silence. Exits 77 (skipped) where a sound device opens.
#   expect_quiet_sound_start.sh PROGRAM CONTENT_FOLDER
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: expect_quiet_sound_start.sh PROGRAM CONTENT_FOLDER" >&2; exit 2; }
program=$1
content=$2
silence="LogAudio: Audio: no hay dispositivo de sonido; el juego sigue en silencio"

project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
ln -s "$content" "$project/Content"
# The libraries' own log settings are the user's to make; this run is of a player who made none.
env -u ALSOFT_LOGLEVEL -u ALSOFT_LOGFILE "$program" "-ProjectDir=$project" -headless -frames=3 \
  >"$project/stdout.txt" 2>"$project/stderr.txt"
status=$?
cat "$project/stdout.txt"
cat "$project/stderr.txt" >&2
log="$project/Saved/Logs/Vantorell.log"
if [ "$status" -ne 0 ]; then
  echo "expect_quiet_sound_start: exit status $status" >&2
  exit 1
fi
if grep -q "LogAudio: Audio: salida de sonido por" "$log"; then
  echo "expect_quiet_sound_start: a sound device opened; nothing to check" >&2
  exit 77
fi
failed=0
if grep -qE "^(ALSA lib|AL lib:)" "$project/stderr.txt"; then
  echo "expect_quiet_sound_start: the sound libraries wrote to standard error" >&2
  failed=1
fi
for stream in "$project/stderr.txt" "$log"; do
  sound_lines=$(grep -c "LogAudio:" "$stream")
  if [ "$sound_lines" -ne 1 ] || ! grep -qF -- "$silence" "$stream"; then
    echo "expect_quiet_sound_start: $stream holds $sound_lines sound lines, not just \"$silence\"" >&2
    failed=1
  fi
done
exit "$failed"
