# The check scripts' counting and waiting, sourced by each of them.
# check_name names the checks in the summary line ("package: 3 passed, 0 failed").

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok: $*"; }
fail() { failed=$((failed + 1)); echo "FAILED: $*"; }
summary() { echo "${check_name:-checks}: $passed passed, $failed failed"; }

# Polls a condition ten times a second, for at most $1 seconds.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}
