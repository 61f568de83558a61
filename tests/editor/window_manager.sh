# Sourced by the scripts that run the editor under xvfb-run. start_window_manager LOG
# starts openbox with its output in LOG, sets wm to its process and returns once it
# manages the screen; when it does not start, says so with its output and exits.
start_window_manager() {
  openbox >"$1" 2>&1 &
  wm=$!
  tries=0
  until wmctrl -m >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && { echo "window manager did not start on $DISPLAY:"; cat "$1"; exit 1; }
    sleep 0.1
  done
}
