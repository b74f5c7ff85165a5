#!/usr/bin/env python3
"""Remembered rectangles as a person meets them: the real program under Xvfb
with openbox, started on a profile that holds a damaged rectangle for the
picker or the About box. Each window must be mapped, lie on the screen and
take the keys that end it (Enter for the About box's OK, Alt+C for the
picker's Close), which save where the window really stood: followed from
outside until it went (e2e.Follower), as the window manager may move it
after framing. A sane rectangle partly off the screen opens, and is saved
again, exactly as it was.

usage: placement_end_to_end.py NUMBRADO
"""
import configparser
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import e2e  # noqa: E402

exe = os.path.realpath(sys.argv[1])
SCREEN = (1280, 1024)
SANE = (100, 100, 800, 500)
# (window, damaged rectangle): 1 x 1, 500 x 20, 2 px wide, far off to the
# lower right and to the upper left; "partly" is sane but partly off the
# screen, its caption still on it.
CASES = [
    ("picker", (100, 100, 101, 101)),
    ("picker", (100, 100, 600, 120)),
    ("picker", (100, 100, 102, 500)),
    ("picker", (5000, 5000, 5700, 5400)),
    ("picker", (-30000, -30000, -29300, -29600)),
    ("About box", (100, 100, 101, 101)),
    ("About box", (100, 100, 600, 120)),
    ("About box", (5000, 5000, 5353, 5089)),
    ("About box", (-30000, -30000, -29647, -29911)),
    ("partly", (1000, 800, 1700, 1200)),
    ("partly", (-500, 100, 200, 500)),
]
# The smallest a window may come back: picker, About box.
LEAST = {"picker": (400, 200), "About box": (300, 60)}


class Placement:
    def __init__(self, run, desktop):
        self.run, self.desktop = run, desktop
        self.config = os.path.join(desktop.work, "config")
        self.ini = os.path.join(self.config, "Quillmoor", "numbrado.ini")
        os.makedirs(os.path.dirname(self.ini))
        self.program = None

    def profile(self, picker, about):
        with open(self.ini, "w") as f:
            f.write("[General]\nleft={}\ntop={}\nright={}\nbottom={}\n\n".format(*about)
                    + "[NumbradoDlg.cpp]\nleft={}\ntop={}\nright={}\nbottom={}\n".format(*picker))

    def saved(self, section):
        profile = configparser.ConfigParser(strict=False, interpolation=None)
        profile.read(self.ini)
        values = profile[section] if profile.has_section(section) else {}
        return tuple(int(values[k]) if k in values else None for k in ("left", "top", "right", "bottom"))

    def start(self):
        program = self.program = self.desktop.start([exe], env={"XDG_CONFIG_HOME": self.config})
        return program, self.shown("^Sortilex$", program)

    def shown(self, name, program):
        window = self.desktop.wait_window(name, program)
        self.desktop.wait_framed(window)
        return window

    def press(self, window, *keys):
        self.desktop.activate(window)
        self.desktop.key(*keys)

    def on_screen(self, case, stood, least):
        left, top, right, bottom = stood
        return self.run.check(left >= 0 and top >= 0 and right <= SCREEN[0] and bottom <= SCREEN[1]
                              and right - left >= least[0] and bottom - top >= least[1],
                              f"{case}: the window stood on the screen, large enough", stood=stood)

    def saved_as(self, case, section, stood):
        return self.run.check(self.saved(section) == stood, f"{case}: Close saved where the window stood",
                              stood=stood, saved=self.saved(section))

    def picker(self, case, rect, least=LEAST["picker"]):
        self.profile(rect, SANE)
        program, window = self.start()
        follower = e2e.Follower(self.desktop, window).follow()
        self.press(window, "alt+c")
        if not self.run.check(program.ended(20), f"{case}: the program ended"):
            return None
        stood = follower.last_place()
        if least:
            self.on_screen(case, stood, least)
        self.saved_as(case, "NumbradoDlg.cpp", stood)
        return stood

    def about(self, case, rect):
        self.profile(SANE, rect)
        program, picker = self.start()
        self.press(picker, "shift+F10", "a")
        about = self.shown("^About Numbrado$", program)
        follower = e2e.Follower(self.desktop, about).follow()
        self.press(about, "Return")  # its OK, which saves its rectangle
        stood = follower.last_place()
        self.on_screen(case, stood, LEAST["About box"])
        self.press(picker, "alt+c")
        if self.run.check(program.ended(20), f"{case}: the program ended"):
            self.saved_as(case, "General", stood)

    def partly(self, case, rect):
        # Saved where it stood; and when the window manager left it where the
        # profile asked, exactly as asked.
        stood = self.picker(case, rect, least=None)
        if stood is None:
            return
        moved = stood[:2] != rect[:2]
        self.run.log("placed", case=case, asked=rect, stood=stood, moved_by_window_manager=moved)
        self.run.check(moved or stood == rect, f"{case}: opened where asked, as asked", stood=stood)


def body(run):
    with e2e.Desktop(run) as desktop:
        placement = Placement(run, desktop)
        for kind, rect in CASES:
            case = f"{kind} {' '.join(map(str, rect))}"
            run.log("case", case=case)
            try:
                {"picker": placement.picker, "About box": placement.about, "partly": placement.partly}[kind](case, rect)
            except e2e.Failed as why:  # this case cannot go on; the next ones still run
                run.check(False, f"{case}: {why}")
            if placement.program:  # a window left by a failed case is not the next case's
                placement.program.kill()


e2e.main("placement_end_to_end", body)
