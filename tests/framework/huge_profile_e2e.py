#!/usr/bin/env python3
"""A profile grown to 100 MB, as a user could meet it: the real program on
openbox and Xvfb starts from the settings it holds, and "Close", clicked with
the mouse, saves into it with the rest of it kept. The ticket count shows
both: Close writes the count in effect, which is the stored one only if it
was read.

usage: huge_profile_e2e.py NUMBRADO
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import e2e  # noqa: E402

exe = os.path.realpath(sys.argv[1])
# "Close" sits 263,59 dialog units in, 50 x 14 (1.5 x 1.625 pixels a unit).
CLOSE = ((263 + 25) * 3 // 2, (59 + 7) * 13 // 8)
HUGE = 100 << 20
FILLER = "filler=0123456789012345678901234567890123456789\n"


def body(run):
    with e2e.Desktop(run) as desktop:
        config = os.path.join(desktop.work, "config")
        ini = os.path.join(config, "Quillmoor", "numbrado.ini")
        os.makedirs(os.path.dirname(ini))
        with open(ini, "w") as f:
            f.write("[General]\nPolls=7\n\n[Filler]\n")
            f.write(FILLER * (HUGE // len(FILLER)))
            f.write("[Damaged\nx=1\n")
        size = os.path.getsize(ini)
        program = desktop.start([exe], env={"XDG_CONFIG_HOME": config})
        # Reading 100 MB several times over takes seconds on a slow machine.
        window = desktop.wait_window("^Sortilex$", program, ceiling=120)
        desktop.wait_framed(window)
        desktop.activate(window)
        left, top, _, _ = desktop.x.rect(window)
        desktop.click(left + CLOSE[0], top + CLOSE[1])
        run.check(program.ended(120), "Close ended the program")

        run.check(os.path.getsize(ini) > size, "the profile was saved, the rest of it kept",
                  before=size, after=os.path.getsize(ini))
        head = open(ini, "rb").read(4096).decode("latin-1").splitlines()
        run.check("Polls=7" in head, "the stored ticket count was read and written back", head=head[:8])
        with open(ini, "rb") as f:
            f.seek(-4096, os.SEEK_END)
            tail = f.read().decode("latin-1").splitlines()
        run.log("tail", lines=tail[-12:])
        run.check("[Damaged]" in tail, "the header left open was closed")
        run.check("[NumbradoDlg.cpp]" in tail and any(line.startswith("left=") for line in tail),
                  "the rectangle was saved")
        run.check(not [n for n in os.listdir(os.path.dirname(ini)) if n != "numbrado.ini"],
                  "nothing left beside the profile")


e2e.main("huge_profile_end_to_end", body)
