# Runs a build step quietly; sourced by ./run, ./test and the scripts.
#   sanpo_step [--append] LOG COMMAND...
# The step's output goes to LOG (after what LOG holds already, with --append). When it
# fails, the compiler's or CMake's own error is shown: from ninja's first FAILED line when
# there is one, otherwise the end of the step's output.
sanpo_step() {
  local append=false
  if [ "$1" = --append ]; then
    append=true
    shift
  fi
  local log=$1
  shift
  # A folder left by a run as another user (root's `sudo ./run`) cannot take the log: say
  # so, rather than show that user's old log as if it were this step's error.
  if ! mkdir -p "$(dirname "$log")" 2>/dev/null || ! : 2>/dev/null >>"$log"; then
    echo "failed: cannot write $log; $(dirname "$log")/ belongs to" \
      "$(stat -c %U "$(dirname "$log")" 2>/dev/null || echo 'another user'):" \
      "remove it or give it back (chown -R $(id -un) $(dirname "$log"))" >&2
    return 1
  fi
  local out status=0
  out=$(mktemp)
  "$@" >"$out" 2>&1 || status=$?
  if $append; then cat "$out" >>"$log"; else cat "$out" >"$log"; fi
  if [ $status -ne 0 ]; then
    echo "failed: $* (whole output in $log)" >&2
    local first
    first=$(grep -n -m 1 '^FAILED: ' "$out" | cut -d: -f1 || true)
    if [ -n "$first" ]; then
      tail -n "+$first" "$out" | head -n 80 >&2
    else
      tail -n 60 "$out" >&2
    fi
  fi
  rm -f "$out"
  return $status
}

# The output of the failing tests alone in a log of `ctest --output-on-failure`, then its
# summary: each test's output follows its status line, up to the next test's lines.
#   sanpo_failed_tests LOG
sanpo_failed_tests() {
  local shown
  shown=$(awk '
    /^ *Start +[0-9]+: / { showing = 0; next }
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
      showing = ($0 !~ / Passed +[0-9.]+ sec/)
      if (showing) print
      next
    }
    /tests passed, / { summary = 1 }
    summary || showing { print }
  ' "$1")
  # A run that ended before any test did (no tests found, a broken test file) has neither
  # a failing test nor a summary: its own last words say why.
  if [ -n "$shown" ]; then echo "$shown"; else tail -n 40 "$1"; fi
}

# Run as root (to install packages), ./run and ./test go on as the user who owns the
# checkout, so that the build folders stay theirs and a later plain run can use them.
#   sanpo_as_checkout_owner COMMAND...
sanpo_as_checkout_owner() {
  [ "$(id -u)" -eq 0 ] || return 0
  local owner
  owner=$(stat -c %u .)
  [ "$owner" -ne 0 ] || return 0
  local name groups=(--init-groups) home
  if name=$(id -un "$owner" 2>/dev/null); then
    home=$(getent passwd "$owner" | cut -d: -f6)
  else
    name=$owner groups=(--clear-groups) home=$PWD
  fi
  echo "going on as $name, who owns this checkout" >&2
  exec setpriv --reuid="$owner" --regid="$(stat -c %g .)" "${groups[@]}" \
    env HOME="$home" USER="$name" LOGNAME="$name" "$@"
}
