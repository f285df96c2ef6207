#!/usr/bin/env bash
# Runs the program with "-ProjectDir=" and no map, in a project folder that shares the game's
# content; passes when the run exits 0, writes its log and its autosave in that folder, and writes
# nothing into the folder the program would have found by itself.
#   project_dir_run.sh PROGRAM SOURCE_DIR
set -uo pipefail
program=$1
source=$2
project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
ln -s "$source/Content" "$project/Content"
marker="$project/.antes"
touch "$marker"
"$program" "-ProjectDir=$project" VlCapitulo=cap12 -headless -frames=3
status=$?
fail() { echo "project_dir_run: $1" >&2; exit 1; }
[ "$status" -eq 0 ] || fail "exit status $status"
[ -f "$project/Saved/Logs/Vantorell.log" ] || fail "no log under the project folder"
[ -f "$project/Saved/SaveGames/VlAuto.sav" ] || fail "no autosave under the project folder"
if [ -d "$source/Saved" ] && [ -n "$(find "$source/Saved" -newer "$marker" -print -quit)" ]; then
  fail "the run wrote into $source/Saved"
fi
exit 0
