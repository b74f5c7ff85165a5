#!/usr/bin/env python3
"""Close at once: the picker started on a remembered rectangle and closed
("&Close", Alt+C) the moment its window comes, many times over, under the
openbox window manager. Every Close must save the rectangle it was given:
a window closed soon after it appears must not creep by its frame.

The moment of the Close varies from run to run:
  unframed    the window manager is held still (SIGSTOP), so the window is
              never framed; the Close comes as soon as the window exists
  reparented  as soon as openbox has put the window in its frame
  midframe    likewise, but openbox is held still right there until the
              program has ended: the Close is taken halfway through framing
  extents     as soon as _NET_FRAME_EXTENTS is on it (openbox's answer to
              the program asking before it shows the window, or its framing)
  mapped      as soon as the window is mapped
  keys        real X input once it is shown: activate, then Alt+C
Before the window can take real keys the Close is sent to it as the X
server would deliver it (a FocusIn, then Alt+C), so that it is taken at the
moment named. Each run logs its moment and what the window had gone
through when the Close was sent. Besides the rectangle saved, the frame
must never have stood anywhere else while the window was shown.

    close_at_once_e2e.py NUMBRADO [--runs N]      (default 200)
"""
import argparse
import configparser
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import e2e  # noqa: E402

CEILING = 30.0  # tells "happened" from "never happened"
MOMENTS = ("unframed", "reparented", "midframe", "extents", "mapped", "keys")
TRIGGER = {"unframed": "created", "reparented": "reparented", "midframe": "reparented",
           "extents": "extents", "mapped": "mapped", "keys": "mapped"}


def write_profile(path, rect):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="latin-1") as f:
        f.write("[NumbradoDlg.cpp]\nleft=%d\ntop=%d\nright=%d\nbottom=%d\n" % rect)


def saved_rect(path):
    profile = configparser.ConfigParser(interpolation=None)
    profile.read(path, encoding="latin-1")
    try:
        section = profile["NumbradoDlg.cpp"]
        return tuple(int(section[key]) for key in ("left", "top", "right", "bottom"))
    except (KeyError, ValueError):
        return None


def rect_for(number):
    # Places over the screen, each inside it with its caption reachable,
    # each larger than the dialog's template.
    left, top = 40 + (number * 97) % 480, 30 + (number * 61) % 420
    width, height = (702, 425) if number % 2 else (640, 480)
    return (left, top, left + width, top + height)


def one_run(desktop, exe, config, rect, moment):
    """Starts the program and closes it at the moment named: (what the
    window had gone through when the Close was sent, its whole story, the
    places its frame stood while shown, a problem or None)."""
    write_profile(os.path.join(config, "Quillmoor", "numbrado.ini"), rect)
    held = sent = False
    sent_after = None
    program = None
    with e2e.Story(desktop, "Sortilex") as story:
        try:
            if moment == "unframed":
                desktop.hold_window_manager()
                held = True
            program = desktop.start([exe], env={"XDG_CONFIG_HOME": config})
            deadline = time.monotonic() + CEILING
            while program.alive() and time.monotonic() < deadline:
                story.step()
                if sent or story.window is None or TRIGGER[moment] not in story.seen:
                    continue
                sent = True
                window, x = story.window, story.x
                if moment == "midframe":
                    desktop.hold_window_manager()
                    held = True
                    # What openbox had done when it stopped (requests it had
                    # sent before are carried out all the same; none after).
                    x.sync()
                    if story.frame is not None and x.corner(story.frame) is not None:
                        story.seen.append("client at the frame's corner" if x.corner(window) == (0, 0)
                                          else "client in place")
                sent_after = list(story.seen)
                if moment == "keys":
                    desktop.activate(window)
                    desktop.key("alt+c")
                else:
                    x.send_focus(window)
                    x.send_key(window, "alt+c")
            if not sent:
                return sent_after, story.seen, story.stood, "no Close was sent"
            if not program.ended(CEILING):
                return sent_after, story.seen, story.stood, "the program did not end"
        finally:
            if program is not None:
                program.kill()
            if held:
                desktop.let_go_window_manager()
    problem = None
    if moment == "unframed" and "reparented" in story.seen:
        problem = "the window was framed while the window manager was held"
    elif program.popen.returncode != 0:
        problem = f"the program ended with status {program.popen.returncode}"
    elif any(corner != rect[:2] for corner in story.stood):
        problem = f"the frame moved while shown: its corner stood at {story.stood}"
    return sent_after, story.seen, story.stood, problem


def body(run):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("--runs", type=int, default=200)
    args = parser.parse_args()
    exe = os.path.realpath(args.program)
    with e2e.Desktop(run) as desktop:
        config = os.path.join(desktop.work, "config")
        tally = {moment: {"runs": 0, "before_map": 0, "before_frame": 0, "halfway": 0} for moment in MOMENTS}
        for number in range(args.runs):
            moment, rect = MOMENTS[number % len(MOMENTS)], rect_for(number)
            after, seen, stood, problem = one_run(desktop, exe, config, rect, moment)
            after = after or []
            saved = saved_rect(os.path.join(config, "Quillmoor", "numbrado.ini"))
            counts = tally[moment]
            counts["runs"] += 1
            counts["before_map"] += "mapped" not in after
            counts["before_frame"] += "reparented" not in after
            counts["halfway"] += "client at the frame's corner" in after
            run.log("closed", run=number + 1, moment=moment, given=rect, saved=saved, sent_after=after,
                    seen=seen, stood=stood)
            if problem:
                run.check(False, f"run {number + 1} ({moment}): {problem}")
            else:
                run.check(saved == rect, f"run {number + 1} ({moment}): {rect} saved as {saved}")
            if desktop.window_manager.poll() is not None:
                raise e2e.Failed("openbox ended")
        for moment, counts in tally.items():
            run.log("moment", moment=moment, runs=counts["runs"], sent_before_framed=counts["before_frame"],
                    sent_before_mapped=counts["before_map"],
                    **({"client_at_frame_corner": counts["halfway"]} if moment == "midframe" else {}))
        # The situations named must really have come, or this tests nothing.
        run.check(tally["unframed"]["before_frame"] == tally["unframed"]["runs"],
                  "every Close meant for an unframed window came before it was framed")
        if args.runs >= 2 * len(MOMENTS):
            early = sum(tally[moment]["before_map"] for moment in ("reparented", "midframe", "extents"))
            run.check(early > 0, "some Close was sent before the window was mapped", early=early)


e2e.main("close_at_once_end_to_end", body)
