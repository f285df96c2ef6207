# Sourced by the program tests that read a run's log: expect_in_order LOG TEXT... passes when every
# text is on a line of LOG, each on a later line than the one before; otherwise it says which text
# is missing or early and returns 1.
expect_in_order() {
  local log=$1 after=0 text line
  shift
  for text in "$@"; do
    line=$(tail -n +"$((after + 1))" "$log" | grep -nF -m1 -- "$text" | cut -d: -f1)
    if [ -z "$line" ]; then
      if grep -qF -- "$text" "$log"; then
        echo "log: \"$text\" comes too early" >&2
      else
        echo "log: no \"$text\"" >&2
      fi
      return 1
    fi
    after=$((after + line))
  done
}
