#!/usr/bin/env bash
# Opens the chapter-12 map without a window in a project folder that shares the game's content and source
# assets; passes when the run exits 0 and its log shows the rover's part description read and the
# rover set down on the ground.
#   rover_start_run.sh PROGRAM SOURCE_DIR
set -uo pipefail
program=$1
source=$2
project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
ln -s "$source/Content" "$project/Content"
ln -s "$source/SourceAssets" "$project/SourceAssets"
"$program" /Game/Maps/L_Redaved_Cap12 "-ProjectDir=$project" -headless -frames=30
status=$?
log="$project/Saved/Logs/Vantorell.log"
fail() { echo "rover_start_run: $1" >&2; [ -f "$log" ] && grep -F -e "REVU" -e "Rig" "$log" >&2; exit 1; }
[ "$status" -eq 0 ] || fail "exit status $status"
[ -f "$log" ] || fail "no log under the project folder"
grep -F "Rig revu_rig.json: " "$log" || fail "the rover's part description was not read"
grep -F "REVU: asentado en " "$log" || fail "the rover did not sit down on the ground"
if grep -F "REVU: sin" "$log"; then
  fail "the rover ran without its rig or its ground"
fi
exit 0
