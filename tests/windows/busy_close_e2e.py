#!/usr/bin/env python3
"""Numbrado.exe under Wine as a user meets it: its windows framed by openbox
on Xvfb, real X input from xdotool. A big batch runs (7,200 tickets of 99 of
99, drawn and then filled into the output area); "Close" clicked with the
mouse at three moments, and Alt+F4 (the window manager's close, as the close
box), end the program; Alt+C, Esc and Enter during a batch do nothing. The
window answers another process's SendMessage and the window manager's ping
all the while, each judged against an idle Win32 window asked at the same
moments. Each case proves that the batch was running when the input came
(tests/tools/busy_close.py); the states are asked of the controls themselves
(win_probe states), as Wine's busy pump repaints late.

usage: busy_close_e2e.py NUMBRADO_EXE WIN_PROBE_EXE
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import e2e  # noqa: E402
from busy_close import BusyClose  # noqa: E402

exe, probe = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
KEY = r"HKCU\Software\Quillmoor\Numbrado"
# 99 of 99 makes 290 bytes a ticket: 7,200 tickets are just inside the 2 MiB
# a Windows batch's text may take, and the most drawing for it.
TICKETS = 7200
CLOSE, OUTPUT, CHOOSE, OF, DO_IT_NOW = 1, 1001, 1002, 1003, 1004


class WinePicker:
    def __init__(self, run, desktop):
        self.run, self.desktop = run, desktop
        self.wine = e2e.Wine(desktop)
        control = self.wine.start(probe, "idle", "Idle control", name="idle control")
        self.control = desktop.wait_window("^Idle control$", control)
        self.program = self.window = self.states = None

    def probe(self, *args):
        status, out = self.wine.call(probe, *args)
        if status != 0:
            raise e2e.Failed(f"win_probe {' '.join(map(str, args))} said {status}: {out.strip()[-200:]}")
        return out

    def rect(self, control):
        return [int(v) for v in self.probe("rect", control).split()]

    def start(self):
        self.wine.reg_dword(KEY, "Polls", TICKETS)
        # A Wine process that fails to start under load is not what this
        # tests: said, and started once more.
        for attempt in (1, 2):
            self.program = self.wine.start(exe)
            status, said = self.wine.call(probe, "find", 60000)
            if status == 0:
                break
            self.run.log("again", case="start", attempt=attempt, why=f"win_probe find said {status}",
                         alive=self.program.alive())
            self.program.kill()
        else:
            raise e2e.Failed("no Sortilex window in two starts")
        self.window = self.desktop.wait_window("^Sortilex$", self.program)
        self.desktop.wait_framed(self.window)
        self.desktop.activate(self.window)
        self.close_at = self.rect(CLOSE)
        # 99 of 99, typed into "Choose" and "of".
        for field in (CHOOSE, OF):
            x, y, _, _ = self.rect(field)
            self.desktop.xdotool("mousemove", x + 8, y + 6, "click", 1, "key", "--clearmodifiers", "End",
                                 "shift+Home", "type", "99")
        self.states = self.wine.start(probe, "states", 600000, name="win_probe states", output=True)

    def look(self):
        # "<ns> state": the controls' own word, the last one holds.
        last = self.states.lines.last
        if last is None:
            return "unknown"
        return last.split(" ", 1)[1]

    def draw(self):
        self.desktop.key("alt+d")

    def keys(self, *keys):
        self.desktop.key(*keys)

    def close(self, how):
        if how == "click":
            x, y, w, h = self.close_at
            self.desktop.click(x + w // 2, y + h // 2)
        else:
            self.desktop.key("alt+F4")

    def count_written(self):
        return f"0x{TICKETS:x}" in self.wine.reg_query(KEY, "Polls").lower()

    def answers(self):
        pinger = e2e.Pinger(self.run, self.desktop.display, [self.window, self.control], ["program_ms", "control_ms"])
        pinger.what = "the window manager's ping"
        pinger.start()
        return [pinger, SentMessages(self)]


class SentMessages:
    """Another process's SendMessage every 20 ms, to the picker and the idle
    control at the same moments (win_probe watch)."""
    what = "another process's SendMessage"

    def __init__(self, picker):
        self.program = picker.wine.start(probe, "watch", 600000, "Idle control", name="win_probe watch",
                                         output=True)
        self.program.lines.wait_for("^watching")
        self.rounds = []

    def stop(self):
        # It ends by itself once the picker is gone.
        if not self.program.ended(30):
            self.program.kill()
        self.program.lines.join(10)
        for line in self.program.lines.lines:
            if line and line.startswith("round "):
                program_ms, control_ms = (int(v) for v in line.split()[1:3])
                self.rounds.append([None if program_ms < 0 else program_ms, None if control_ms < 0 else control_ms])


def body(run):
    e2e.needs("wine")
    with e2e.Desktop(run) as desktop:
        scenario = BusyClose(run, WinePicker(run, desktop))
        scenario.measure()
        # While a batch runs, Wine's busy pump hands keys to no dialog
        # handling: Close is clicked, and the keys go in last, to be seen
        # doing nothing.
        scenario.close_during_batch("click", 0)
        scenario.close_during_batch("click", 0.4)
        scenario.close_during_batch("click", 0.2)
        scenario.close_during_batch("alt+f4", 0.2)
        scenario.keys_during_batch()


e2e.main("wine_busy_close_end_to_end", body)
