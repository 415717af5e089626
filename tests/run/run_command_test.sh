#!/usr/bin/env bash
# The run command's wiring, end to end, with the built orvo-register: a
# client of orvo stands in for the console and presses Check state, Sale and
# Get sales with the address and key it was started with. The stand-in must
# be gone when the console closes, when the command is interrupted or
# terminated, and when the stand-in does not start.
# Usage: run_command_test.sh ORVO_REGISTER ORVO
set -uo pipefail
register=$1
orvo=$2
run="$(cd "$(dirname "$0")/../.." && pwd)/scripts/run"

check_name="run command"
source "$(dirname "$run")/lib/checks.sh"

tmp=$(mktemp -d)
# A background subshell stopped right after its fork would run this trap
# too: only the test's own process removes the folder.
main_pid=$BASHPID
trap '[ "$BASHPID" != "$main_pid" ] || rm -rf "$tmp"' EXIT

gone() { ! kill -0 "$1" 2>/dev/null; }
port_closed() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# The console's stand-in: notes its arguments and process, presses the
# buttons through orvo, then ends with status 7 or, with ORVO_TEST_HOLD,
# stays open like a window nobody closes.
cat >"$tmp/console" <<CONSOLE
#!/usr/bin/env bash
out=\$ORVO_TEST_OUT
printf '%s\n' "\$@" >"\$out/arguments"
echo \$\$ >"\$out/pid"
ask() { "$orvo" --host "\$2" --port "\$4" --key "\$6" "\${@:7}"; }
ask "\$@" check-state >"\$out/check-state" || exit 11
ask "\$@" sale --sale 4321 --cash 5000 --print "run test" >"\$out/sale" || exit 12
shift_no=\$(grep -o '"shift":[0-9]*' "\$out/sale" | cut -d: -f2)
ask "\$@" sales "\$shift_no" >"\$out/sales" || exit 13
[ -z "\${ORVO_TEST_HOLD:-}" ] || exec sleep 60
exit 7
CONSOLE
chmod +x "$tmp/console"

# Starts the run command in the background with a fresh output folder.
start_run() {
  out="$tmp/$1"
  mkdir "$out"
  shift
  # A background job of a script ignores SIGINT unless given it back.
  ORVO_TEST_OUT=$out ORVO_RUN_REGISTER=${ORVO_RUN_REGISTER:-$register} ORVO_RUN_CONSOLE=$tmp/console \
    "$@" env --default-signal=INT "$run" >"$out/stdout" 2>"$out/stderr" &
  run_pid=$!
}

# --- The console closes: the command ends with its status, the stand-in too.
start_run closed
if wait_for 60 gone "$run_pid"; then
  wait "$run_pid"
  status=$?
  port=$(sed -n 4p "$out/arguments")
  expected="--host 127.0.0.1 --port $port --key demo"
  if [ "$(tr '\n' ' ' <"$out/arguments")" = "$expected " ] && [[ "$port" =~ ^[1-9][0-9]*$ ]]; then
    pass "the console is started with '$expected'"
  else
    fail "the console's arguments: $(cat "$out/arguments")"
  fi
  if [ "$(head -n1 "$out/stdout")" = "Listening on http://127.0.0.1:$port/" ]; then
    pass "the stand-in listens on the console's port"
  else
    fail "the stand-in's first line: $(head -n1 "$out/stdout")"
  fi
  if [ -s "$out/check-state" ] && grep -q '"sum":4321' "$out/sales"; then
    pass "Check state answers, and Get sales shows the sale: $(grep -o '{[^{}]*"sum":4321[^{}]*}' "$out/sales")"
  else
    fail "check-state: $(cat "$out/check-state"); sale: $(cat "$out/sale"); sales: $(cat "$out/sales")"
  fi
  if grep -qx '  | run test' "$out/stdout"; then pass "the receipt shows in the command's output"; else fail "no receipt: $(cat "$out/stdout")"; fi
  if [ "$status" -eq 7 ]; then pass "the command ends with the console's status"; else fail "status $status; $(cat "$out/stderr")"; fi
  if port_closed "$port"; then pass "the stand-in is stopped with the console"; else fail "port $port still answers"; fi
else
  kill "$run_pid"
  fail "the run command did not end with the console: $(cat "$out/stdout" "$out/stderr")"
fi

# --- Interrupted or terminated while the console is open.
for row in INT:130 TERM:143; do
  signal=${row%:*} want=${row#*:}
  start_run "$signal" env ORVO_TEST_HOLD=1
  if wait_for 30 test -s "$out/sales" && wait_for 10 test -s "$out/pid"; then
    port=$(sed -n 4p "$out/arguments")
    kill "-$signal" "$run_pid"
    if wait_for 15 gone "$run_pid"; then
      wait "$run_pid"
      status=$?
      if [ "$status" -eq "$want" ] && port_closed "$port" && gone "$(cat "$out/pid")"; then
        pass "SIG$signal ends the command with $want, the console and the stand-in with it"
      else
        fail "after SIG$signal: status $status, port $port $(port_closed "$port" && echo closed || echo open), console $(gone "$(cat "$out/pid")" && echo gone || echo running)"
      fi
    else
      kill -KILL "$run_pid"
      fail "SIG$signal did not end the command"
    fi
  else
    kill "$run_pid"
    fail "the console did not come up before SIG$signal: $(cat "$out/stderr")"
  fi
done

# --- A stand-in that does not start: no console, a message, nothing left.
cat >"$tmp/mute-register" <<'MUTE'
#!/usr/bin/env bash
echo $$ >"$ORVO_TEST_OUT/register-pid"
echo "Not what the command waits for"
exec sleep 60
MUTE
chmod +x "$tmp/mute-register"
for row in "exits:/bin/false" "says something else:$tmp/mute-register"; do
  name=${row%%:*}
  ORVO_RUN_REGISTER=${row#*:} start_run "$name"
  if wait_for 40 gone "$run_pid"; then
    wait "$run_pid"
    status=$?
    registered=$(cat "$out/register-pid" 2>/dev/null)
    if [ "$status" -eq 1 ] && [ ! -e "$out/arguments" ] &&
       grep -q '^run: orvo-register did not start' "$out/stderr" &&
       { [ -z "$registered" ] || gone "$registered"; }; then
      pass "a stand-in that $name: status 1, no console, $(cat "$out/stderr")"
    else
      fail "a stand-in that $name: status $status, stderr $(cat "$out/stderr"), console $( [ -e "$out/arguments" ] && echo started || echo not started)"
    fi
  else
    kill "$run_pid"
    fail "a stand-in that $name: the command does not end"
  fi
done

summary
[ "$failed" -eq 0 ]
