#!/usr/bin/env python3
"""What a screen reader reads of the picker, through AT-SPI, as Orca would.

The real program on a desktop of its own (Xvfb, openbox) with a D-Bus
session of its own, where AT-SPI's bus and registry start. The program
starts with 5 tickets of lottery 3; the output area must be a read-only text
named by its label, whose text, lines, caret, selection and character
extents are the ones shown, and whose changes ("Generating...", each new
batch) arrive as events, a long batch by its head. The lists are named by
their labels and hold their choice as their text. The tickets read back are compared with
numbrado-cli's for the seed the Seed field shows.

usage: screen_reader_e2e.py NUMBRADO NUMBRADO_CLI  (a Python with AT-SPI's bindings)
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import atspi_probe as probe  # noqa: E402
import e2e  # noqa: E402
from atspi_probe import find, text_of, wait_for  # noqa: E402

exe, cli = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])


def cli_tickets(seed, tickets, lottery):
    return subprocess.run([cli, "draw", "--seed", seed, "--tickets", str(tickets),
                           "--lottery", str(lottery), "--generator", "recommended"],
                          check=True, capture_output=True).stdout.decode("latin-1")


def read(run, desktop):
    Atspi = probe.Atspi
    lotteries = subprocess.run([cli, "lotteries"], check=True, capture_output=True).stdout.decode()
    lottery3 = lotteries.splitlines()[3].split("\t", 3)[3]
    _, dialog = probe.start(desktop, exe, "[General]\nLottery=3\nPolls=5\n")

    output = find(dialog, "text", "Your Winning Numbers")
    seed = text_of(find(dialog, "text", "Seed"))
    shown = text_of(output)
    expected = cli_tickets(seed, 5, 3)
    run.check(shown == expected, "the output reads the 5 tickets of the seed", seed=seed, shown=shown)
    states = output.get_state_set()
    run.check(states.contains(Atspi.StateType.MULTI_LINE) and states.contains(Atspi.StateType.READ_ONLY)
              and not states.contains(Atspi.StateType.EDITABLE), "the output is a read-only multi-line text")

    text = output.get_text_iface()
    first_line = expected.split("\r\n")[0] + "\r\n"
    line = text.get_text_at_offset(3, Atspi.TextBoundaryType.LINE_START)
    run.check((line.content, line.start_offset, line.end_offset) == (first_line, 0, len(first_line)),
              "the line at offset 3 is the first ticket", line=line.content)
    line = text.get_text_after_offset(3, Atspi.TextBoundaryType.LINE_START)
    run.check(line.content == expected.split("\r\n")[1] + "\r\n", "the next line is the second ticket",
              line=line.content)

    # Where the characters are: inside the output, left to right, and found again by point.
    area = output.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    first = text.get_character_extents(0, Atspi.CoordType.SCREEN)
    second = text.get_character_extents(1, Atspi.CoordType.SCREEN)
    inside = (area.x <= first.x < area.x + area.width and area.y <= first.y < area.y + area.height
              and first.width > 0 and first.height > 0)
    run.check(inside and second.x >= first.x + first.width - 1 and second.y == first.y,
              "character extents lie in the output, in order",
              first=(first.x, first.y, first.width, first.height), second=(second.x, second.y))
    at = text.get_offset_at_point(first.x + first.width // 2, first.y + first.height // 2,
                                  Atspi.CoordType.SCREEN)
    run.check(at == 0, "the point of the first character gives offset 0", offset=at)

    # Events: caret, selection and text changes.
    events = []
    listener = Atspi.EventListener.new(lambda e: events.append((e.type, e.detail1, e.detail2, e.any_data)))
    for kind in ("object:text-caret-moved", "object:text-selection-changed", "object:text-changed"):
        listener.register(kind)

    run.check(text.set_caret_offset(len(first_line)), "the caret can be set")
    run.check(wait_for(lambda: any(t == "object:text-caret-moved" and d1 == len(first_line)
                                   for t, d1, _, _ in events), 10),
              "moving the caret is announced")
    run.check(text.get_caret_offset() == len(first_line), "the caret is where it was put")

    run.check(text.add_selection(0, len(first_line)), "a selection can be made")
    run.check(wait_for(lambda: any(t == "object:text-selection-changed" for t, _, _, _ in events), 10),
              "selecting is announced")
    selection = text.get_selection(0)
    run.check((selection.start_offset, selection.end_offset) == (0, len(first_line)),
              "the selection is the first ticket")
    run.check(probe.primary_selection(desktop) == first_line, "the selection is the X11 primary selection")

    # The lists: named by their labels, their choice as their text.
    lottery = find(dialog, "combo box", "Lottery")
    algorithm = find(dialog, "combo box", "Algorithm")
    run.check(lottery is not None and algorithm is not None, "the lists are named Lottery and Algorithm")
    if lottery is not None:
        run.check(text_of(lottery) == lottery3, "the Lottery list holds its choice", text=text_of(lottery))
    if algorithm is not None:
        run.check(text_of(algorithm) == "Numerical Recipes Recommended", "the Algorithm list holds its choice",
                  text=text_of(algorithm))

    # A busy batch through the buttons a screen reader user presses:
    # "Generating..." is read, then the new batch.
    tickets = find(dialog, "text", "Tickets")
    tickets.get_editable_text_iface().set_text_contents("300")
    events.clear()
    apply = find(dialog, "push button", "Apply")
    action = apply.get_action_iface()
    names = [action.get_action_name(i) for i in range(action.get_n_actions())]
    action.do_action(names.index("Press") if "Press" in names else 0)
    batch = cli_tickets(seed, 300, 3)

    def inserted(content):
        return any(t == "object:text-changed:insert" and d == content for t, _, _, d in events)

    run.check(wait_for(lambda: inserted(batch), 60), "the new batch is announced whole")
    run.check(inserted("Generating..."), "\"Generating...\" is announced")
    order = [d for t, _, _, d in events if t == "object:text-changed:insert"]
    run.check(order.index("Generating...") < order.index(batch) if inserted("Generating...") else False,
              "\"Generating...\" comes before the batch")
    run.check(text_of(output) == batch, "the output reads the 300 tickets of the seed")

    # A batch beyond what anyone listens to at once: its change tells where
    # it starts and carries its head (64 KiB); the reader fetches the rest.
    tickets.get_editable_text_iface().set_text_contents("9999")
    events.clear()
    action.do_action(names.index("Press") if "Press" in names else 0)
    big = cli_tickets(seed, 9999, 3)
    head = big[:65536]
    run.check(len(big) > len(head), "the big batch is longer than what an event carries", size=len(big))
    run.check(wait_for(lambda: any(t == "object:text-changed:insert" and d1 == 0 and d == head
                                   for t, d1, _, d in events), 60),
              "the big batch is announced at its start by its head")
    run.check(all(len(d) <= len(head) for t, _, _, d in events if t.startswith("object:text-changed")),
              "no event carries more than the head of a text")
    run.check(text_of(output) == big, "the output reads all 9999 tickets of the seed")


def body(run):
    probe.needs_atspi()
    with e2e.Desktop(run) as desktop:
        desktop.session_bus()
        read(run, desktop)


e2e.main("screen_reader_end_to_end", body)
