#!/usr/bin/env bash
# Runs a command; passes when it exits 0 (with --fails: anything but 0) and its output holds every
# expected text.
#   expect_run.sh [--fails] "text one" "text two" -- command arguments...
set -uo pipefail
fails=0
if [ "${1:-}" = "--fails" ]; then
  fails=1
  shift
fi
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
if [ "$fails" -eq 0 ] && [ "$status" -ne 0 ]; then
  echo "expect_run: exit status $status" >&2
  exit 1
fi
if [ "$fails" -eq 1 ] && [ "$status" -eq 0 ]; then
  echo "expect_run: exit status 0, a failure was expected" >&2
  exit 1
fi
for text in "${expected[@]}"; do
  if ! grep -qF -- "$text" <<<"$output"; then
    echo "expect_run: missing \"$text\"" >&2
    exit 1
  fi
done
