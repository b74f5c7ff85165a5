#!/usr/bin/env python3
"""The real program under Xvfb with openbox, driven with real X input: Alt+T
and "3" for three tickets, Alt+D to draw, Alt+C to close; then the profile it
wrote is checked. Runs 2 to 4, each closed as soon as its window is framed,
must give back the same window rectangle as run 1, where the user had
resized the window.

usage: picker_end_to_end.py NUMBRADO
"""
import configparser
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import e2e  # noqa: E402

exe = os.path.realpath(sys.argv[1])
RESIZED = (700, 400)
# (run, resized by the user first, the keys of each xdotool call): X delivers
# the keys in order, so they need no pauses between them.
RUNS = [
    (1, True, [("alt+t", "ctrl+a", "3", "alt+d"), ("alt+c",)]),
    (2, False, [("alt+c",)]),
    (3, False, [("alt+c",)]),
    (4, False, [("alt+c",)]),
]


def read_profile(ini):
    profile = configparser.ConfigParser(strict=False, interpolation=None)
    profile.optionxform = str
    profile.read(ini)
    return profile


def body(run):
    with e2e.Desktop(run) as desktop:
        config = os.path.join(desktop.work, "config")
        ini = os.path.join(config, "Quillmoor", "numbrado.ini")

        def saved_rect():
            section = read_profile(ini)["NumbradoDlg.cpp"] if os.path.exists(ini) else {}
            return tuple(section.get(key) for key in ("left", "top", "right", "bottom"))

        first = None
        for number, resize, keys in RUNS:
            program = desktop.start([exe], env={"XDG_CONFIG_HOME": config})
            window = desktop.wait_window("^Sortilex$", program)
            desktop.wait_framed(window)
            if resize:
                desktop.xdotool("windowsize", window, *RESIZED)

                def size():
                    rect = desktop.x.rect(window)
                    return rect and (rect[2] - rect[0], rect[3] - rect[1]) == RESIZED
                e2e.wait_until("the window resized", size, 20)
            desktop.activate(window)
            for chord in keys:
                desktop.key(*chord)
            if not program.ended(20):
                raise e2e.Failed(f"run {number}: numbrado did not end after Alt+C")
            if first is None:
                first = saved_rect()
                run.log("saved", run=number, rect=first)
            else:
                run.check(saved_rect() == first, f"run {number} gave back the window as run 1 left it",
                          first=first, now=saved_rect())

        with open(ini) as f:
            run.log("profile", text=f.read())
        profile = read_profile(ini)
        general = profile["General"] if profile.has_section("General") else {}
        for key, value in (("Polls", "3"), ("Lottery", "0"), ("Algorithm", "1")):
            run.check(general.get(key) == value, f"the profile holds {key}={value}", found=general.get(key))
        picker = profile["NumbradoDlg.cpp"] if profile.has_section("NumbradoDlg.cpp") else {}
        run.check(all(picker.get(key) for key in ("left", "top", "right", "bottom")),
                  "the profile holds the picker's rectangle", section=dict(picker))


e2e.main("picker_end_to_end", body)
