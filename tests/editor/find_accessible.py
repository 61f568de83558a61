"""Walks the editor's accessibility tree over AT-SPI, as a screen reader does:
the map view has its name, and the locate box opened by Ctrl+F is there, showing,
with its "查找" text field. Argument: the editor's process id."""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def application(pid):
    desktop = Atspi.get_desktop(0)
    for _ in range(100):
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == pid:
                return app
        time.sleep(0.1)
    return None


def walk(node, depth=0):
    """Every node under node, the way a reader goes through them."""
    yield node
    if depth > 40:
        return
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child, depth + 1)


def find(app, name, role=None, showing=False):
    for node in walk(app):
        if node.get_name() != name or (role is not None and node.get_role() != role):
            continue
        if showing and not node.get_state_set().contains(Atspi.StateType.SHOWING):
            continue
        return node
    return None


def main():
    pid = int(sys.argv[1])
    app = application(pid)
    if app is None:
        print("the editor is not on the accessibility bus")
        return 1
    failures = []
    if find(app, "地图") is None:
        failures.append('no map view named "地图"')
    subprocess.run(["xdotool", "search", "--sync", "--name", "Hanlu2Editor V0.32", "windowactivate", "--sync",
                    "key", "--clearmodifiers", "ctrl+f"], check=True)
    field = None
    for _ in range(50):
        field = find(app, "查找", Atspi.Role.TEXT, showing=True)
        if field is not None:
            break
        time.sleep(0.1)
    if field is None:
        failures.append('no "查找" text field showing after Ctrl+F')
    elif not field.get_state_set().contains(Atspi.StateType.FOCUSED):
        failures.append('the "查找" text field does not have the focus')
    if find(app, "查找结果") is None:
        failures.append('no "查找结果" list')
    for failure in failures:
        print(failure)
    if not failures:
        print("the map view and the locate box are on the accessibility bus")
    return 1 if failures else 0


sys.exit(main())
