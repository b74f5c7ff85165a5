"""The output area's mouse habits with real X input (xdotool) on openbox,
watched through AT-SPI and the X11 primary selection:
- a triple-click selects the line under it, its CR LF too, and that line
  becomes the primary selection;
- a drag held still below the bottom edge scrolls on to the last line of a
  hundred tickets (it used to scroll one row and stop), and what it
  selected is the primary selection once the button goes up.

usage: mouse_habits_e2e.py NUMBRADO
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from atspi_probe import Atspi, check, failures, find, primary_selection, start, text_of, wait_for  # noqa: E402

exe = sys.argv[1]


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, timeout=30)


program, dialog = start(exe, "[General]\nPolls=100\n")
try:
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Sortilex$"],
                            check=True, capture_output=True, text=True, timeout=30).stdout.split()[0]
    xdotool("windowactivate", "--sync", window)
    output = find(dialog, "text", "Your Winning Numbers")
    text = output.get_text_iface()
    tickets = text_of(output)
    lines = tickets.split("\r\n")[:-1]
    check(len(lines) == 100, f"the output holds 100 tickets ({len(lines)})")
    first, second = lines[0] + "\r\n", lines[1] + "\r\n"

    # Triple-click in the middle of the second ticket.
    where = text.get_character_extents(len(first) + 2, Atspi.CoordType.SCREEN)
    xdotool("mousemove", where.x + where.width // 2, where.y + where.height // 2)
    xdotool("click", "--repeat", "3", "--delay", "60", "1")
    check(wait_for(lambda: text.get_n_selections() == 1, 10), "a triple-click selects")
    selection = text.get_selection(0)
    check((selection.start_offset, selection.end_offset) == (len(first), len(first) + len(second)),
          f"the triple-click selected the second ticket's line: {selection.start_offset}-{selection.end_offset}")
    check(wait_for(lambda: primary_selection() == second, 10),
          f"the line is the primary selection: {primary_selection()!r}")

    # A drag from the start of the first ticket, held below the bottom edge.
    start_at = text.get_character_extents(0, Atspi.CoordType.SCREEN)
    area = output.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    xdotool("mousemove", start_at.x + 1, start_at.y + start_at.height // 2)
    xdotool("mousedown", "1")
    xdotool("mousemove", start_at.x + 1, area.y + area.height + 4)
    last_line = len(tickets) - len(lines[-1]) - 2
    reached = wait_for(lambda: text.get_caret_offset() >= last_line, 60)
    check(reached, f"held still below the edge, the drag scrolled to the last ticket (caret {text.get_caret_offset()})")
    xdotool("mouseup", "1")
    caret = text.get_caret_offset()
    off_screen = text.get_character_extents(0, Atspi.CoordType.SCREEN)
    check(off_screen.width <= 0 or off_screen.height <= 0, "the first ticket scrolled out of view")
    check(wait_for(lambda: primary_selection() == tickets[:caret], 10),
          f"what the drag selected is the primary selection ({len(primary_selection())} of {caret} bytes)")
finally:
    program.terminate()
    program.wait(timeout=30)

sys.exit(1 if failures else 0)
