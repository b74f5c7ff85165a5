#!/usr/bin/env python3
"""The Linux program as a user meets it, framed by openbox on Xvfb, with real
X input: a big batch runs (99 of 99, the most drawing for the text a batch
may make), and "Close" clicked with the mouse or Alt+F4 (the window
manager's close, as the close box) ends it; the window answers the window
manager's ping all the while, judged against an idle Qt window pinged at the
same moments. Alt+C, Esc and Enter during a batch do nothing: it runs to its
end. Each case proves that the batch was running when the input came
(tests/tools/busy_close.py).

usage: busy_close_e2e.py NUMBRADO IDLE_WINDOW
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import e2e  # noqa: E402
from busy_close import BusyClose  # noqa: E402

exe, idle = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
# 99 of 99 makes 290 bytes a ticket: 110,000 tickets are just inside the
# 32 MiB a batch's text may take.
TICKETS = 110000
# Inside the window: the label of "Do it now!" (97,32 dialog units in, 44 x
# 18), the output area (7,85) below its first line, "Close" (263,59, 50 x 14);
# 1.5 x 1.625 pixels a dialog unit.
LABEL, LINES = (150, 58, 56, 17), (20, 165, 400, 30)
CLOSE = ((263 + 25) * 3 // 2, (59 + 7) * 13 // 8)


class LinuxPicker:
    def __init__(self, run, desktop):
        self.run, self.desktop, self.x = run, desktop, desktop.x
        self.ini = os.path.join(desktop.work, "config", "Quillmoor", "numbrado.ini")
        os.makedirs(os.path.dirname(self.ini))
        control = desktop.start([idle, "Idle control"], name="idle control")
        self.control = desktop.wait_window("^Idle control$", control)
        self.program = self.window = None

    def start(self):
        with open(self.ini, "w") as f:
            f.write(f"[General]\nPolls={TICKETS}\n")
        self.program = self.desktop.start([exe], env={"XDG_CONFIG_HOME": os.path.dirname(os.path.dirname(self.ini))})
        self.window = self.desktop.wait_window("^Sortilex$", self.program)
        self.desktop.wait_framed(self.window)
        self.desktop.activate(self.window)
        left, top, _, _ = self.x.rect(self.window)
        self.origin = (left, top)
        # 99 of 99, typed into "Choose" and "of" (41,32 and 71,32 dialog units in).
        for field in (41, 71):
            self.desktop.xdotool("mousemove", left + field * 3 // 2 + 10, top + 32 * 13 // 8 + 8, "click", 1,
                                 "key", "--clearmodifiers", "ctrl+a", "type", "99")

    def look(self):
        label = self.x.ink(self.window, *LABEL)
        if label is None:
            return "gone"
        state = "enabled" if label >= 6 else "disabled"
        lines = self.x.ink(self.window, *LINES)
        return state + ("+tickets" if lines is not None and lines >= 6 else "")

    def draw(self):
        self.desktop.key("alt+d")

    def keys(self, *keys):
        self.desktop.key(*keys)

    def close(self, how):
        if how == "click":
            self.desktop.click(self.origin[0] + CLOSE[0], self.origin[1] + CLOSE[1])
        else:
            self.desktop.key("alt+F4")

    def count_written(self):
        with open(self.ini) as f:
            return f"Polls={TICKETS}\n" in f.read()

    def answers(self):
        pinger = e2e.Pinger(self.run, self.desktop.display, [self.window, self.control], ["program_ms", "control_ms"])
        pinger.what = "the window manager's ping"
        pinger.start()
        return [pinger]


def body(run):
    with e2e.Desktop(run) as desktop:
        scenario = BusyClose(run, LinuxPicker(run, desktop))
        scenario.measure()
        scenario.close_during_batch("click", 0)
        scenario.close_during_batch("click", 0.4)
        scenario.close_during_batch("alt+f4", 0.2)
        scenario.keys_during_batch()


e2e.main("busy_close_end_to_end", body)
