# An X server of a script's own; sourced by ./run, the install and Windows checks and the
# benchmarks.
#   sanpo_start_xvfb [SIZE [COMMAND...]]
# Starts Xvfb at SIZE (default 1024x768x24), under COMMAND when one is given (such as
# `taskset -c 2`), on a display number no other server holds: the server picks it itself
# (-displayfd), so two scripts starting at once cannot take the same one. Returns once the
# server takes clients, with SANPO_XVFB_DISPLAY (":N") and SANPO_XVFB_PID set; its own
# messages go to $SANPO_XVFB_LOG (default: nowhere). On failure, one line and status 1.
sanpo_start_xvfb() {
  local size=${1:-1024x768x24}
  shift || true
  local told
  told=$(mktemp)
  "$@" Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset 3>"$told" \
    >>"${SANPO_XVFB_LOG:-/dev/null}" 2>&1 &
  SANPO_XVFB_PID=$!
  SANPO_XVFB_DISPLAY=""
  local number=""
  for _ in $(seq 200); do
    number=$(tr -dc '0-9' <"$told")
    # The number comes once the server listens; a newline ends it.
    if [ -n "$number" ] && [ "$(tail -c 1 "$told" | od -An -c | tr -d ' ')" = '\n' ] &&
      [ -S "/tmp/.X11-unix/X$number" ]; then
      rm -f "$told"
      SANPO_XVFB_DISPLAY=":$number"
      return 0
    fi
    kill -0 "$SANPO_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$told"
  echo "Xvfb did not come up (size $size)${SANPO_XVFB_LOG:+; its messages are in $SANPO_XVFB_LOG}" >&2
  sanpo_stop_xvfb
  return 1
}

# Ends the server sanpo_start_xvfb started, if it still runs.
sanpo_stop_xvfb() {
  [ -n "${SANPO_XVFB_PID:-}" ] || return 0
  kill "$SANPO_XVFB_PID" 2>/dev/null || true
  wait "$SANPO_XVFB_PID" 2>/dev/null || true
  SANPO_XVFB_PID=""
}
