# Timing helpers of the figure scripts, sourced by them; median reads $rounds.

# Seconds of one run of the command, from a clock read before and after it.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.4f\n", ns / 1e9 }'
}

# The median of the numbers on standard input, one a line, $rounds of them.
median() { sort -n | sed -n "$(((rounds + 1) / 2))p"; }

# A figure's line: TITLE, then the medians of the arrays named A and B and their ratio.
ratio() {
  local a b
  a="$(printf '%s\n' "${!2}" | median)"
  b="$(printf '%s\n' "${!3}" | median)"
  print_ratio "$1" "$a" "$b"
}
print_ratio() {
  awk -v t="$1" -v a="$2" -v b="$3" \
    'BEGIN { printf "%-48s %8.3f s  against %8.3f s  = %.2fx\n", t, a, b, a / b }'
}

# compare TITLE -- COMMAND... -- YARDSTICK...: both medians and their ratio.
compare() {
  local title="$1" a=() b=() ta=() tb=()
  shift 2
  while [[ "$1" != "--" ]]; do a+=("$1"); shift; done
  shift
  b=("$@")
  "${a[@]}" >/dev/null 2>&1 || true  # once, to warm the caches
  "${b[@]}" >/dev/null 2>&1 || true
  for _ in $(seq "$rounds"); do
    ta+=("$(seconds "${a[@]}")")
    tb+=("$(seconds "${b[@]}")")
  done
  local ma mb
  ma="$(printf '%s\n' "${ta[@]}" | median)"
  mb="$(printf '%s\n' "${tb[@]}" | median)"
  print_ratio "$title" "$ma" "$mb"
}
