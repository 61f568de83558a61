#!/bin/sh
# Run by xvfb-run: starts the editor on a small scenario with openbox managing the
# windows and the accessibility bus of its own D-Bus session, opens the locate box
# with Ctrl+F as a user would, and walks the window's accessibility tree as a screen
# reader does (find_accessible.py). Exit 77 (skipped) only where the bus cannot start.
set -u
editor=$1
here=$(dirname "$0")
if [ -z "${RUTMARK_IN_SESSION:-}" ]; then
  command -v dbus-run-session >/dev/null 2>&1 || { echo "skipped: no dbus-run-session (package dbus), no session bus"; exit 77; }
  RUTMARK_IN_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi
# Debian's Python, which has the GObject bindings of the accessibility library.
python=/usr/bin/python3
"$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  { echo "no Atspi for $python: run scripts/setup (python3-gi, gir1.2-atspi-2.0)"; exit 1; }
# The session bus starts the accessibility bus on the first call for it.
if ! dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; then
  echo "skipped: the accessibility bus does not start (package at-spi2-core)"
  exit 77
fi

work=$(mktemp -d)
trap 'kill "$app" "$wm" 2>/dev/null; rm -rf "$work"' EXIT
app=
printf '[SYSTEM]\r\nTotalKing=0\r\nTotalGeneral=0\r\nTotalCity=1\r\n\r\n[CITY01]\r\nNAME=A\r\nPOS=100 100\r\nRATE=3\r\n' >"$work/Times1.ini"
export XDG_CONFIG_HOME="$work/config"

. "$(dirname "$0")/window_manager.sh"
start_window_manager "$work/openbox.log"

# The names looked for are the simplified-Chinese ones.
env -u LC_ALL LC_MESSAGES=zh_CN.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$editor" "$work" &
app=$!
tries=0
until wmctrl -l | grep -q 'Hanlu2Editor V0.32'; do
  tries=$((tries + 1)); [ $tries -gt 300 ] && { echo "editor window did not appear"; exit 1; }
  kill -0 "$app" 2>/dev/null || { echo "editor ended before showing its window"; exit 1; }
  sleep 0.1
done
"$python" "$here/find_accessible.py" "$app"
status=$?
wmctrl -c 'Hanlu2Editor V0.32'
wait "$app"
app=
exit $status
