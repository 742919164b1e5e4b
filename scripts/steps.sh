# Runs a build step quietly; sourced by ./run and ./test.
#   sanpo_step LOG COMMAND...
# The step's output goes to LOG. When it fails, the compiler's or CMake's own error is
# shown: from ninja's first FAILED line when there is one, otherwise the log's end.
sanpo_step() {
  local log=$1
  shift
  mkdir -p "$(dirname "$log")"
  if "$@" >"$log" 2>&1; then
    return 0
  fi
  echo "failed: $* (whole output in $log)" >&2
  local first
  first=$(grep -n -m 1 '^FAILED: ' "$log" | cut -d: -f1 || true)
  if [ -n "$first" ]; then
    tail -n "+$first" "$log" | head -n 80 >&2
  else
    tail -n 60 "$log" >&2
  fi
  return 1
}
