#!/usr/bin/env python3
"""The output area's mouse habits with real X input (xdotool) on a desktop of
its own (Xvfb, openbox), watched through AT-SPI in a D-Bus session of its
own and through the X11 primary selection:
- a triple-click selects the line under it, its CR LF too, and that line
  becomes the primary selection;
- a drag held still below the bottom edge scrolls on to the last line of a
  hundred tickets (it used to scroll one row and stop), and what it
  selected is the primary selection once the button goes up.

usage: mouse_habits_e2e.py NUMBRADO  (a Python with AT-SPI's bindings)
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import atspi_probe as probe  # noqa: E402
import e2e  # noqa: E402
from atspi_probe import find, text_of, wait_for  # noqa: E402

exe = os.path.realpath(sys.argv[1])


def habits(run, desktop):
    Atspi = probe.Atspi
    program, dialog = probe.start(desktop, exe, "[General]\nPolls=100\n")
    window = desktop.wait_window("^Sortilex$", program)
    desktop.activate(window)
    output = find(dialog, "text", "Your Winning Numbers")
    text = output.get_text_iface()
    tickets = text_of(output)
    lines = tickets.split("\r\n")[:-1]
    run.check(len(lines) == 100, "the output holds 100 tickets", lines=len(lines))
    first, second = lines[0] + "\r\n", lines[1] + "\r\n"

    # Triple-click in the middle of the second ticket.
    where = text.get_character_extents(len(first) + 2, Atspi.CoordType.SCREEN)
    desktop.xdotool("mousemove", where.x + where.width // 2, where.y + where.height // 2)
    desktop.xdotool("click", "--repeat", "3", "--delay", "60", "1")
    run.check(wait_for(lambda: text.get_n_selections() == 1, 10), "a triple-click selects")
    selection = text.get_selection(0)
    run.check((selection.start_offset, selection.end_offset) == (len(first), len(first) + len(second)),
              "the triple-click selected the second ticket's line",
              selected=(selection.start_offset, selection.end_offset))
    run.check(wait_for(lambda: probe.primary_selection(desktop) == second, 10),
              "the line is the primary selection", primary=probe.primary_selection(desktop))

    # A drag from the start of the first ticket, held below the bottom edge.
    start_at = text.get_character_extents(0, Atspi.CoordType.SCREEN)
    area = output.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    desktop.xdotool("mousemove", start_at.x + 1, start_at.y + start_at.height // 2)
    desktop.xdotool("mousedown", "1")
    desktop.xdotool("mousemove", start_at.x + 1, area.y + area.height + 4)
    last_line = len(tickets) - len(lines[-1]) - 2
    reached = wait_for(lambda: text.get_caret_offset() >= last_line, 60)
    run.check(reached, "held still below the edge, the drag scrolled to the last ticket",
              caret=text.get_caret_offset(), last_line=last_line)
    desktop.xdotool("mouseup", "1")
    caret = text.get_caret_offset()
    off_screen = text.get_character_extents(0, Atspi.CoordType.SCREEN)
    run.check(off_screen.width <= 0 or off_screen.height <= 0, "the first ticket scrolled out of view")
    run.check(wait_for(lambda: probe.primary_selection(desktop) == tickets[:caret], 10),
              "what the drag selected is the primary selection",
              primary_bytes=len(probe.primary_selection(desktop)), caret=caret)


def body(run):
    probe.needs_atspi()
    with e2e.Desktop(run) as desktop:
        desktop.session_bus()
        habits(run, desktop)


e2e.main("mouse_habits_end_to_end", body)
