#!/usr/bin/env python3
"""Close on a slow disk, as a user meets it: the real program on openbox and
Xvfb, "Close" clicked with the mouse, every fsync and fdatasync made half a
second slower by an LD_PRELOAD shim (tests/tools/slow_sync.cpp). Close
writes its seven values with one replace of the profile: at most two
flushes, one rename, every value in the file, the profile's other lines
kept. Two flushes are a second of Close's 1.5 s; the
ceiling on the time only tells one write from seven (7 s and more).

usage: slow_disk_close_e2e.py NUMBRADO SLOW_SYNC_SO
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import e2e  # noqa: E402

exe, shim = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
SLOW_MS = 500
ONE_WRITE_CEILING_MS = 4000
# "Close" sits 263,59 dialog units in, 50 x 14 (1.5 x 1.625 pixels a unit).
CLOSE = ((263 + 25) * 3 // 2, (59 + 7) * 13 // 8)
KEPT = ("Polls=3", "Lottery=0", "Algorithm=1", "; kept", "x=1", "left=", "top=", "right=", "bottom=")


def body(run):
    with e2e.Desktop(run) as desktop:
        config = os.path.join(desktop.work, "config")
        ini = os.path.join(config, "Quillmoor", "numbrado.ini")
        os.makedirs(os.path.dirname(ini))
        with open(ini, "w") as f:
            f.write("; kept\n[General]\nPolls=3\n\n[Elsewhere]\nx=1\n")
        syncs = os.path.join(desktop.work, "syncs")
        program = desktop.start([exe], env={"XDG_CONFIG_HOME": config, "LD_PRELOAD": shim,
                                            "NUMBRADO_SLOW_SYNC_MS": str(SLOW_MS), "NUMBRADO_SYNC_LOG": syncs})
        window = desktop.wait_window("^Sortilex$", program)
        desktop.wait_framed(window)
        desktop.activate(window)
        left, top, _, _ = desktop.x.rect(window)
        if os.path.exists(syncs):  # only what Close does counts
            os.remove(syncs)

        clicked = time.monotonic()
        desktop.click(left + CLOSE[0], top + CLOSE[1])
        # A ceiling that only tells "ended" from "never ended".
        ended = program.ended(120)
        ended_ms = round((time.monotonic() - clicked) * 1000)

        lines = open(syncs).read().splitlines() if os.path.exists(syncs) else []
        flushes = [line for line in lines if line.startswith("f")]
        renames = [line for line in lines if line.startswith("rename ") and line.endswith(" " + ini)]
        run.log("close", ended_ms=ended_ms, flushes=len(flushes), renames=len(renames), calls=lines)
        run.check(ended, "Close ended the program")
        run.check(len(renames) == 1, "the profile was replaced exactly once", renames=renames)
        run.check(len(flushes) <= 2, "Close flushed at most twice", flushes=flushes)
        run.check(ended_ms <= ONE_WRITE_CEILING_MS, "Close took one write's time, not many",
                  ended_ms=ended_ms, ceiling_ms=ONE_WRITE_CEILING_MS)
        profile = open(ini).read().splitlines()
        for entry in KEPT:
            run.check(any(line.startswith(entry) for line in profile), f"the profile holds {entry!r}")
        run.log("profile", text="\n".join(profile))


e2e.main("slow_disk_close_end_to_end", body)
