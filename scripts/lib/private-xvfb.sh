# Sourced by the scripts that show windows. start_private_xvfb FOLDER SCREEN
# starts an X server of the script's own on a display number the server
# picks itself (-displayfd), so that no script takes over someone else's;
# it exports DISPLAY and sets xvfb_pid, which the caller ends, started or not.
start_private_xvfb() {
  local folder=$1 screen=$2 _
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$screen" \
    3>"$folder/display" 2>"$folder/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$folder/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$folder/xvfb.log" >&2; return 1; }
    sleep 0.1
  done
  [ -s "$folder/display" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$folder/display")"
}
