#!/usr/bin/env bash
# The scripts' shared pieces (scripts/steps.sh, scripts/xvfb.sh) against the logs and
# servers they meet, damaged ones included. Prints one line per failed case; status 1 if
# any failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/steps.sh"
. "$root/scripts/xvfb.sh"
work=$(mktemp -d)
trap 'sanpo_stop_xvfb; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
# expect NAME TEXT PATTERN: TEXT holds (or, with !PATTERN, lacks) the extended regex.
expect() {
  local name=$1 text=$2 pattern=$3
  if [ "${pattern#!}" != "$pattern" ]; then
    grep -qE -- "${pattern#!}" <<<"$text" && fail "$name: has /${pattern#!}/ in: $text"
  else
    grep -qE -- "$pattern" <<<"$text" || fail "$name: no /$pattern/ in: $text"
  fi
  return 0
}

# --- the failing tests' output, out of ctest logs
passing='    Start 1: a
1/2 Test #1: a ................   Passed    0.01 sec
    Start 2: b
2/2 Test #2: b ................   Passed    0.02 sec

100% tests passed, 0 tests failed out of 2'
interleaved='    Start 1: noisy
    Start 2: broken
2/3 Test #2: broken ...........***Failed    0.00 sec
the broken output
more of it

    Start 3: slow
1/3 Test #1: noisy ............   Passed    0.30 sec
3/3 Test #3: slow .............***Timeout  60.01 sec
the slow output

33% tests passed, 2 tests failed out of 3

The following tests FAILED:
	  2 - broken (Failed)
	  3 - slow (Timeout)'
crashed='    Start 1: crash
1/1 Test #1: crash ............***Exception: SegFault  0.01 sec
[ RUN      ] Crash.Here

0% tests passed, 1 tests failed out of 1'
nothing='Test project /somewhere
No tests were found!!!'
broken_file='CMake Error at CTestTestfile.cmake:3 (include):
  include could not find requested file'
cut_short='    Start 1: a
1/2 Test #1: a ...........***Failed    0.01 sec
the output of a
    Start 2: b'

while IFS='|' read -r name log pattern; do
  printf '%s\n' "${!log}" >"$work/ctest.log"
  expect "$name" "$(sanpo_failed_tests "$work/ctest.log")" "$pattern"
done <<'CASES'
passing: the summary alone|passing|tests passed, 0 tests failed
passing: no test lines|passing|!Test #
interleaved: the failure's output|interleaved|the broken output
interleaved: the timeout's output|interleaved|the slow output
interleaved: not the passing test|interleaved|!noisy
interleaved: the list of failures|interleaved|2 - broken
crashed: a crash shows|crashed|SegFault
crashed: with its output|crashed|Crash.Here
nothing: no tests found says so|nothing|No tests were found
broken file: CMake's words|broken_file|could not find requested file
cut short: what there is|cut_short|the output of a
CASES
printf '\0\377\376 garbage\n%4000s\n' x >"$work/ctest.log"
sanpo_failed_tests "$work/ctest.log" >/dev/null 2>&1 || fail "binary log: status $?"
: >"$work/ctest.log"
sanpo_failed_tests "$work/ctest.log" >/dev/null 2>&1 || fail "empty log: status $?"

# --- a quiet step
out=$(sanpo_step "$work/s/ok.log" echo fine 2>&1)
[ -z "$out" ] && [ "$(cat "$work/s/ok.log")" = fine ] || fail "step: a passing step is quiet"
printf '%s\n' 'echo noise' 'echo "FAILED: x.o"' 'echo the error' 'exit 3' >"$work/build.sh"
out=$(sanpo_step "$work/s/bad.log" sh "$work/build.sh" 2>&1)
status=$?
[ $status -eq 3 ] || fail "step: the command's own status (got $status)"
expect "step: from ninja's FAILED line" "$out" "FAILED: x.o"
expect "step: the error" "$out" "the error"
expect "step: not what came before" "$out" "!noise"
out=$(sanpo_step "$work/s/bad.log" sh -c 'seq 100; exit 1' 2>&1)
expect "step: the end without a FAILED line" "$out" "^100$"
expect "step: not all of it" "$out" "!^10$"
sanpo_step --append "$work/s/ok.log" echo again 2>/dev/null
[ "$(cat "$work/s/ok.log")" = "fine"$'\n'"again" ] || fail "step: --append keeps the log"
if [ "$(id -u)" -eq 0 ]; then
  mkdir -p "$work/theirs" && chmod 000 "$work/theirs"
  out=$(setpriv --reuid=65534 --regid=65534 --clear-groups bash -c \
    ". '$root/scripts/steps.sh'; sanpo_step '$work/theirs/x.log' touch '$work/ran'" 2>&1)
  status=$?
  [ $status -eq 1 ] || fail "step: an unwritable log fails (got $status)"
  expect "step: an unwritable log is named" "$out" "cannot write .*theirs/x.log"
  [ ! -e "$work/ran" ] || fail "step: the command ran without a log"

  # Root goes on as the checkout's owner.
  mkdir -p "$work/checkout" && chown 65534:65534 "$work/checkout"
  got=$(cd "$work/checkout" && sanpo_as_checkout_owner id -u 2>/dev/null)
  [ "$got" = 65534 ] || fail "owner: root goes on as the owner (got '$got')"
fi
got=$(cd "$work" && sanpo_as_checkout_owner true 2>&1; echo "returned")
expect "owner: a checkout of one's own goes on as it is" "$got" "^returned$"

# --- a private X server
if command -v Xvfb >/dev/null; then
  sanpo_start_xvfb 640x480x24 || fail "xvfb: did not start"
  first=$SANPO_XVFB_DISPLAY first_pid=$SANPO_XVFB_PID
  expect "xvfb: a display" "$first" "^:[0-9]+$"
  [ -S "/tmp/.X11-unix/X${first#:}" ] || fail "xvfb: no socket for $first"
  sanpo_start_xvfb || fail "xvfb: a second did not start"
  [ "$SANPO_XVFB_DISPLAY" != "$first" ] || fail "xvfb: two servers on $first"
  sanpo_stop_xvfb
  SANPO_XVFB_PID=$first_pid sanpo_stop_xvfb
  kill -0 "$first_pid" 2>/dev/null && fail "xvfb: still running after the stop"
  out=$(sanpo_start_xvfb not-a-size 2>&1)
  status=$?
  [ $status -eq 1 ] || fail "xvfb: a server that cannot start fails (got $status)"
  expect "xvfb: and says so" "$out" "did not come up"
fi

[ $failures -eq 0 ] && echo "scripts: every case holds"
[ $failures -eq 0 ]
