#!/usr/bin/env python3
"""Close at once, for Numbrado.exe under Wine with openbox framing its
windows: started on a remembered rectangle and closed ("&Close") the moment
its window comes, many times over. Every Close must save the rectangle it
was given: a window closed soon after it appears must not creep by its
frame.

The moment of the Close varies from run to run:
  created     as soon as the window exists (the click is taken once its
              modal loop runs, right after it is shown)
  held        likewise, with the window manager held still (SIGSTOP), so
              the window is never framed
  reparented  as soon as openbox has put the window's X window in its frame
  extents     as soon as _NET_FRAME_EXTENTS is on it
  mapped      as soon as its X window is mapped
  keys        real X input once it is framed: activate, then Alt+C
Up to "mapped" the click is posted by another Win32 process (win_probe
closer), told the moment from here; each run logs what the X window had
gone through when it was told.

    close_at_once_e2e.py NUMBRADO_EXE WIN_PROBE_EXE [--runs N]   (default 50)
"""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import e2e  # noqa: E402

KEY = r"HKCU\Software\Quillmoor\Numbrado\NumbradoDlg.cpp"
CEILING = 60.0  # tells "happened" from "never happened"
MOMENTS = ("created", "held", "reparented", "extents", "mapped", "keys")
TRIGGER = {"created": None, "held": None, "reparented": "reparented", "extents": "extents",
           "mapped": "mapped", "keys": "mapped"}


def write_rect(wine, work, rect):
    path = os.path.join(work, "rect.reg")
    with open(path, "w", encoding="ascii") as f:
        f.write("REGEDIT4\r\n\r\n[%s]\r\n" % KEY.replace("HKCU", "HKEY_CURRENT_USER"))
        for name, value in zip(("left", "top", "right", "bottom"), rect):
            f.write(f'"{name}"=dword:{value & 0xFFFFFFFF:08x}\r\n')
    status, _ = wine.call("regedit", "/S", path)
    if status != 0:
        raise e2e.Failed(f"regedit said {status}")


def saved_rect(wine):
    _, out = wine.call("reg", "query", KEY)
    found = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] == "REG_DWORD":
            value = int(parts[2], 16)
            found[parts[0]] = value - (1 << 32) if value >= 1 << 31 else value
    return tuple(found.get(name) for name in ("left", "top", "right", "bottom"))


def rect_for(number):
    left, top = 40 + (number * 97) % 480, 30 + (number * 61) % 420
    width, height = (702, 425) if number % 2 else (640, 480)
    return (left, top, left + width, top + height)


def one_run(desktop, wine, exe, probe, rect, moment):
    """Starts the program and closes it at the moment named: (what the X
    window had gone through when the Close was told or sent, its whole
    story, a problem or None)."""
    write_rect(wine, desktop.work, rect)
    held = told = False
    told_after = None
    closer = program = None
    with e2e.Story(desktop, "Sortilex") as story:
        try:
            if moment == "held":
                desktop.hold_window_manager()
                held = True
            if moment != "keys":
                # Looking for the window before it is made, to click at once.
                closer = wine.start(probe, "closer", int(CEILING * 1000), name="win_probe closer",
                                    output=True, input=True)
                closer.lines.wait_for("^waiting")
            program = wine.start(exe)
            if closer is not None:
                closer.lines.wait_for("^found", CEILING)
            deadline = time.monotonic() + CEILING
            while program.alive() and time.monotonic() < deadline:
                if not told and TRIGGER[moment] is None:
                    while story.step(0):  # what had happened already
                        pass
                if not told and (TRIGGER[moment] is None or TRIGGER[moment] in story.seen):
                    told, told_after = True, list(story.seen)
                    if moment == "keys":
                        window = desktop.wait_window("^Sortilex$", program, CEILING)
                        desktop.wait_framed(window, CEILING)
                        desktop.activate(window)
                        desktop.key("alt+c")
                    else:
                        closer.tell("close")
                        closer.lines.wait_for("^posted")
                story.step()
            if not told:
                return told_after, story.seen, f"the X window never came to be {TRIGGER[moment]}"
            if not program.ended(CEILING):
                return told_after, story.seen, "the program did not end"
        finally:
            for started in (closer, program):
                if started is not None:
                    started.kill()
            if held:
                desktop.let_go_window_manager()
    if held and "reparented" in story.seen:
        return told_after, story.seen, "the window was framed while the window manager was held"
    return told_after, story.seen, None


def body(run):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("exe")
    parser.add_argument("probe")
    parser.add_argument("--runs", type=int, default=50)
    args = parser.parse_args()
    exe, probe = os.path.realpath(args.exe), os.path.realpath(args.probe)
    with e2e.Desktop(run) as desktop:
        wine = e2e.Wine(desktop)
        tally = {moment: {"runs": 0, "before_map": 0, "before_frame": 0} for moment in MOMENTS}
        for number in range(args.runs):
            moment, rect = MOMENTS[number % len(MOMENTS)], rect_for(number)
            after, seen, problem = one_run(desktop, wine, exe, probe, rect, moment)
            after = after or []
            saved = saved_rect(wine) if problem is None else None
            counts = tally[moment]
            counts["runs"] += 1
            counts["before_map"] += "mapped" not in after
            counts["before_frame"] += "reparented" not in after
            run.log("closed", run=number + 1, moment=moment, given=rect, saved=saved, told_after=after, seen=seen)
            if problem:
                run.check(False, f"run {number + 1} ({moment}): {problem}")
            else:
                run.check(saved == rect, f"run {number + 1} ({moment}): {rect} saved as {saved}")
            if desktop.window_manager.poll() is not None:
                raise e2e.Failed("openbox ended")
        for moment, counts in tally.items():
            run.log("moment", moment=moment, runs=counts["runs"], told_before_framed=counts["before_frame"],
                    told_before_mapped=counts["before_map"])
        # The situations named must really have come, or this tests nothing.
        run.check(tally["held"]["before_map"] == tally["held"]["runs"],
                  "every Close meant for a window the window manager never saw came before it was mapped")
        if args.runs >= 2 * len(MOMENTS):
            early = sum(tally[moment]["before_map"] for moment in ("reparented", "extents"))
            run.check(early > 0, "some Close was told before the X window was mapped", early=early)


e2e.main("wine_close_at_once_end_to_end", body)
