#!/usr/bin/env python3
"""What a 1,000,000-ticket batch costs the Linux picker in memory, measured
from outside: started with 1 ticket of 6 of 49 stored, its VmRSS once the
window shows is "idle"; started with 1,000,000 (the window's Tickets field
takes no more than four digits, so the count is stored too), its VmHWM once
the batch shows is the peak. The rise, peak - idle, is set against the
batch's text (the same batch drawn by numbrado-cli): the goal is at most 2x.
Measured twice: alone, and with a screen-reader client listening to the
output area's events through AT-SPI (as Orca would), which needs AT-SPI's
Python bindings (/usr/bin/python3) and a D-Bus session of the run's own.

The figures go to stdout; the log to stderr and $E2E_LOG_DIR/batch_memory.jsonl
(BUILD_DIR/bench when unset).

usage: bench/batch_memory.py [BUILD_DIR] [RUNS]
"""
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "tools"))
import atspi_probe as probe  # noqa: E402
import e2e  # noqa: E402

build = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1
exe, cli = os.path.join(build, "app", "numbrado"), os.path.join(build, "cli", "numbrado-cli")
os.environ.setdefault("E2E_LOG_DIR", os.path.join(build, "bench"))
figures = sys.stdout
sys.stdout = sys.stderr  # the log's lines; the figures alone on stdout
TICKETS = 1000000
LOTTERY = 11  # 6 of 49
# Inside the window: the label of "Do it now!" (greyed during a busy batch),
# and the output's first line's fourth to sixth numbers (blank while it
# reads "Generating...").
LABEL, TAIL = (150, 58, 56, 17), (150, 139, 262, 16)


def row(what, figure):
    print(f"{what:<52} {figure}", file=figures, flush=True)


def status(pid, key):
    with open(f"/proc/{pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith(key + ":"))


def launch(desktop, reader, tickets, events):
    """Starts numbrado with `tickets` stored, waits until its first batch
    shows, and gives (VmRSS, VmHWM) in KiB then; ends it with Close, which
    stores the count in effect: proof that the batch had them all."""
    config = os.path.join(desktop.work, "config")
    os.makedirs(os.path.join(config, "Quillmoor"), exist_ok=True)
    profile = f"[General]\nLottery={LOTTERY}\nPolls={tickets}\n"
    wait = e2e.wait_until
    if reader:
        program, _ = probe.start(desktop, exe, profile)

        def wait(what, condition, ceiling):  # a reader takes its events as they come
            if not probe.wait_for(condition, ceiling):
                raise e2e.Failed(f"never: {what}")
    else:
        with open(os.path.join(config, "Quillmoor", "numbrado.ini"), "w") as f:
            f.write(profile)
        program = desktop.start([exe], env={"XDG_CONFIG_HOME": config})
    x = desktop.x
    window = desktop.wait_window("^Sortilex$", program, 600)
    desktop.wait_framed(window)
    # "Do it now!" enabled, and tickets in the output area.
    wait("the batch shown", lambda: (x.ink(window, *LABEL) or 0) >= 6 and (x.ink(window, *TAIL) or 0) >= 6, 600)
    rss, hwm = status(program.pid, "VmRSS"), status(program.pid, "VmHWM")
    desktop.activate(window)
    desktop.key("alt+c")
    if not program.ended(60):
        raise e2e.Failed("Close did not end numbrado")
    with open(os.path.join(config, "Quillmoor", "numbrado.ini")) as f:
        stored = f.read()
    if f"Polls={tickets}\n" not in stored:
        raise e2e.Failed(f"the batch was not {tickets} tickets: the profile reads {stored!r}")
    return rss, hwm


def measure(run, desktop, reader):
    """(idle VmRSS, peak VmHWM, text events' bytes) in KiB, KiB, bytes: the
    program idle with 1 ticket, and at its peak with the big batch."""
    events = []
    if reader:
        listener = probe.Atspi.EventListener.new(
            lambda e: events.append(len(e.any_data) if isinstance(e.any_data, str) else 0))
        for kind in ("object:text-changed", "object:text-caret-moved", "object:text-selection-changed"):
            listener.register(kind)
    idle, _ = launch(desktop, reader, 1, events)
    _, peak = launch(desktop, reader, TICKETS, events)
    run.log("measured", reader=reader, idle_kb=idle, peak_kb=peak, event_bytes=sum(events))
    return idle, peak, sum(events)


def body(run):
    readers = [False]
    try:
        probe.needs_atspi()
        readers.append(True)
    except e2e.Skipped as why:
        row("with a screen reader listening", f"not measured: {why}")
    batch = subprocess.run([cli, "draw", "--lottery", str(LOTTERY), "--tickets", str(TICKETS), "--seed", "1"],
                           check=True, capture_output=True).stdout
    text = len(batch) / 1024
    row(f"batch text ({TICKETS:,} tickets of 6 of 49)", f"{text / 1024:.1f} MiB; goal: rise <= {2 * text / 1024:.1f} MiB")
    worst = 0.0
    for reader in readers:
        # One desktop for all runs: AT-SPI's client side keeps to the first bus it met.
        with e2e.Desktop(run) as desktop:
            if reader:
                desktop.session_bus()
            for number in range(1, runs + 1):
                idle, peak, told = measure(run, desktop, reader)
                rise = peak - idle
                worst = max(worst, rise / text)
                what = "with a screen reader" if reader else "alone"
                row(f"run {number}, {what}: idle, peak, rise",
                    f"{idle / 1024:.0f} MiB, {peak / 1024:.0f} MiB, {rise / 1024:.0f} MiB = {rise / text:.2f}x the text"
                    + (f" ({told:,} bytes of text in events)" if reader else ""))
    row("largest rise", f"{worst:.2f}x the text: {'within' if worst <= 2 else 'OVER'} the goal of 2x")
    run.check(worst <= 2, "the batch rises at most 2x its text above idle", worst=worst)


e2e.main("batch_memory", body)
