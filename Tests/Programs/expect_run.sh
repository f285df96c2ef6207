#!/usr/bin/env bash
# Runs a command; passes when it exits 0 and its output holds every expected text.
#   expect_run.sh "text one" "text two" -- command arguments...
set -uo pipefail
expected=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  expected+=("$1")
  shift
done
[ "${1:-}" = "--" ] || { echo "usage: expect_run.sh TEXT... -- COMMAND..." >&2; exit 2; }
shift
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" -ne 0 ]; then
  echo "expect_run: exit status $status" >&2
  exit 1
fi
for text in "${expected[@]}"; do
  if ! grep -qF -- "$text" <<<"$output"; then
    echo "expect_run: missing \"$text\"" >&2
    exit 1
  fi
done
