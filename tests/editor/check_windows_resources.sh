#!/bin/sh
# Whether a Windows program holds the icon that Explorer and the taskbar show for it
# (every image of the icon file) and the version its properties show:
# check_windows_resources.sh PROGRAM.exe ICON.ico VERSION
set -eu
exe=$1 icon=$2 version=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
wrestool -x --type=group_icon -o "$tmp/held.ico" "$exe" 2>/dev/null || true
[ -s "$tmp/held.ico" ] || { echo "$exe holds no icon"; exit 1; }
held=$(icotool -l "$tmp/held.ico")
[ "$held" = "$(icotool -l "$icon")" ] || { printf '%s holds another icon than %s:\n%s\n' "$exe" "$icon" "$held"; exit 1; }
wrestool -x --raw --type=version "$exe" | strings -el | grep -qx "$version" ||
  { echo "$exe holds no version $version"; exit 1; }
