#!/bin/sh
# Run by xvfb-run: starts the editor on a copy of a game data folder (or on a
# small scenario written here) with openbox managing the windows, closes the main
# window as a user would, and checks that it ended well and wrote "Temp.ini".
set -u
editor=$1
data=${2:-}
work=$(mktemp -d)
trap 'kill "$wm" 2>/dev/null; rm -rf "$work"' EXIT

if [ -n "$data" ]; then
  cp -r "$data"/. "$work"/
else
  printf '[SYSTEM]\r\nTotalKing=0\r\nTotalGeneral=0\r\nTotalCity=1\r\n\r\n[CITY01]\r\nNAME=A\r\nPOS=100 100\r\nRATE=3\r\n' >"$work/Times1.ini"
fi
rm -f "$work/Temp.ini"
# The editor keeps its window's place in its settings: here, not in the user's.
export XDG_CONFIG_HOME="$work/config"

. "$(dirname "$0")/window_manager.sh"
start_window_manager "$work/openbox.log"

"$editor" "$work" &
app=$!
tries=0
until wmctrl -l | grep -q 'Hanlu2Editor V0.32'; do
  tries=$((tries + 1)); [ $tries -gt 300 ] && { echo "editor window did not appear"; kill "$app"; exit 1; }
  kill -0 "$app" 2>/dev/null || { echo "editor ended before showing its window"; exit 1; }
  sleep 0.1
done
wmctrl -l
wmctrl -c 'Hanlu2Editor V0.32'
wait "$app"
status=$?
[ $status -eq 0 ] || { echo "editor exited with status $status"; exit 1; }
[ -s "$work/Temp.ini" ] || { echo "no Temp.ini written"; exit 1; }
grep -q 'NAME=' "$work/Temp.ini" || { echo "Temp.ini holds no city"; exit 1; }
echo "editor started, closed and wrote Temp.ini"
