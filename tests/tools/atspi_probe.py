"""Reading a program through AT-SPI, as a screen reader does, for the
end-to-end tests: start it with Qt's AT-SPI bridge on, find its widgets by
role and name, wait on states while AT-SPI's events run. Needs a session
D-Bus (the tests run under dbus-run-session) and a display."""
import os
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402,F401

warnings.simplefilter("ignore", DeprecationWarning)  # the calls Qt's bridge answers are the old ones

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def wait_for(condition, seconds):
    """Runs AT-SPI's events until condition() holds; the time is a ceiling."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while not condition():
        if time.monotonic() > deadline:
            return False
        if not context.iteration(False):
            time.sleep(0.01)
    return True


def find(node, role, name, depth=0):
    if node is None or depth > 6:
        return None
    if node.get_role_name() == role and node.get_name() == name:
        return node
    for i in range(node.get_child_count()):
        hit = find(node.get_child_at_index(i), role, name, depth + 1)
        if hit is not None:
            return hit
    return None


def text_of(node):
    text = node.get_text_iface()
    return text.get_text(0, text.get_character_count()) if text else None


def start(exe, profile):
    """Starts exe with `profile` as its INI text; gives the process and its
    dialog once the output area is there to read."""
    folder = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillmoor")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "numbrado.ini"), "w") as f:
        f.write(profile)
    program = subprocess.Popen([exe], env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
    desktop = Atspi.get_desktop(0)
    found = {}

    def shown():
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == "numbrado":
                found["dialog"] = find(app, "dialog", "Sortilex")
        dialog = found.get("dialog")
        return dialog is not None and find(dialog, "text", "Your Winning Numbers") is not None

    if not wait_for(shown, 30):
        program.kill()
        print("FAIL the program never showed its dialog to AT-SPI")
        sys.exit(1)
    return program, found["dialog"]


def primary_selection():
    out = subprocess.run(["xclip", "-o", "-selection", "primary"], capture_output=True, timeout=10)
    return out.stdout.decode("latin-1")
