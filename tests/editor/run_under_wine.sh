#!/bin/bash
# The Windows editor as a user meets it, under Wine: on a virtual X server with a window
# manager it opens a copy of the sample, a double click on a city opens the city dialog,
# and the window closes from the window manager; then its --render picture of the sample
# (named by Windows paths) is compared with the Linux build's: the same size, and at least
# 99 % of the pixels the same (only the rasterising of glyphs may differ).
# Usage: run_under_wine.sh WINDOWS_BUILD LINUX_BUILD (LINUX_BUILD holds bin/Rutmark and sample/)
set -euo pipefail
windows=$(realpath "$1")
linux=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$linux/sample" "$work/sample"
export WINEPREFIX=${WINEPREFIX:-$windows/wine} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
winpath() { echo "Z:$1" | tr / '\\'; }
# Wine processes still up from the tests (started without a display, offscreen) hold a
# desktop without one, on which the editor's window would never show: end them first.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true

cp "$(dirname "$0")/window_manager.sh" "$work/"
cat >"$work/window.sh" <<'EOF'
#!/bin/bash
# Run by xvfb-run: $1 the editor, $2 the data folder (a Windows path), $3 the city's point.
set -u
. "$(dirname "$0")/window_manager.sh"
start_window_manager "$(dirname "$0")/openbox.log"
trap 'kill $wm 2>/dev/null' EXIT
wine "$1" "$2" &
app=$!
wait_for() { # a window whose title holds $1, within $2 tenths of a second
  local n=0
  until wmctrl -l | grep -qF "$1"; do
    n=$((n + 1)); [ $n -gt "$2" ] && return 1
    sleep 0.1
  done
}
# The first window in a fresh Wine prefix waits for Wine to take in the system's fonts:
# minutes on a busy machine.
wait_for 'Hanlu2Editor V0.32' 3000 || {
  if kill -0 $app 2>/dev/null; then echo "editor window did not appear; the editor still runs"
  else wait $app; echo "editor window did not appear; the editor ended with status $?"; fi
  wmctrl -l; exit 1; }
wmctrl -l | sed "s/^/window: /"
sleep 2
id=$(wmctrl -l | grep -F 'Hanlu2Editor V0.32' | awk '{print $1}')
eval "$(xdotool getwindowgeometry --shell "$id")"
read -r cx cy <<<"$3"
# The map starts below the menu and the tool bar, whose height depends on the fonts:
# a double click at each height until the city's dialog (a second window, titled in the
# user's language) opens.
dialog=
for dy in 30 40 50 60 70 80 90; do
  xdotool mousemove $((X + cx)) $((Y + cy + dy)) click --repeat 2 --delay 80 1
  for _ in $(seq 15); do
    dialog=$(wmctrl -l | awk -v main="$id" '$1 != main {print $1; exit}')
    [ -n "$dialog" ] && break 2
    sleep 0.1
  done
done
[ -n "$dialog" ] || { echo "no city dialog on a double click"; wmctrl -l; exit 1; }
echo "city dialog opened: $(wmctrl -l | grep "^$dialog" | cut -d' ' -f5-)"
wmctrl -i -c "$dialog"
n=0
while wmctrl -l | grep -q "^$dialog"; do
  n=$((n + 1)); [ $n -gt 50 ] && { echo "city dialog did not close"; exit 1; }
  sleep 0.1
done
wmctrl -c 'Hanlu2Editor V0.32'
n=0
while kill -0 $app 2>/dev/null; do
  n=$((n + 1)); [ $n -gt 300 ] && { echo "editor did not end after its window closed"; kill $app; exit 1; }
  sleep 0.1
done
wait $app || { echo "editor exited with status $?"; exit 1; }
echo "editor window closed, editor ended"
EOF
chmod +x "$work/window.sh"

# The first city's point, a little inside its icon.
pos=$(grep -a -m1 '^POS=' "$work/sample/Times1.ini" | tr -d '\r' | cut -d= -f2)
read -r px py <<<"$pos"
# A display number of its own: builds side by side each start one. Without -noreset the
# server resets when its last client leaves, and refuses a client that comes meanwhile.
xvfb-run -a -n $((200 + RANDOM % 600)) -s '-screen 0 1600x1200x24 -noreset' "$work/window.sh" "$windows/bin/Rutmark.exe" \
  "$(winpath "$work/sample")" "$((px + 8)) $((py + 8))"
[ -s "$work/sample/Temp.ini" ] || { echo "no Temp.ini written"; exit 1; }

# The offscreen platform draws with the same fonts as the Linux build.
WINEQT_QPA_FONTDIR="Z:$windows/fonts" wine "$windows/bin/Rutmark.exe" --render "$(winpath "$work/windows.png")" --paths "$(winpath "$work/sample")"
ASAN_OPTIONS=detect_leaks=0 "$linux/bin/Rutmark" --render "$work/linux.png" --paths "$work/sample"
/usr/bin/python3 - "$work/windows.png" "$work/linux.png" <<'EOF'
import sys
from PIL import Image, ImageChops
a, b = (Image.open(p).convert('RGB') for p in sys.argv[1:3])
if a.size != b.size:
    sys.exit(f'--render: {a.size} under Wine, {b.size} on Linux')
diff = ImageChops.difference(a, b).convert('L').point(lambda v: 255 if v else 0)
same = 1 - diff.histogram()[255] / (a.size[0] * a.size[1])
print(f'--render under Wine: {a.size[0]} x {a.size[1]}, {same:.2%} of the pixels as on Linux')
sys.exit(0 if same >= 0.99 else 1)
EOF
