#!/usr/bin/env python3
"""The Linux picker with a million tickets, measured from outside as a user
meets it, side by side with numbrado-cli on the same batch:
  - start with a stored count of 1,000,000 tickets of 6 of 49: time from
    launch to the window on screen (the first batch is drawn and shown
    before the window appears), against a start with 1 ticket;
  - the process's peak RSS (VmHWM) once a second batch of 1,000,000, drawn
    with Alt+D, shows;
  - numbrado-cli drawing the same batch to a file.
Runs on a desktop of its own (tests/tools/e2e.py). The figures go to
stdout; the log to stderr and $E2E_LOG_DIR/linux_handover.jsonl (BUILD_DIR/bench
when unset).

usage: bench/linux_handover.py [BUILD_DIR] [RUNS]
"""
import os
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "tools"))
import e2e  # noqa: E402

build = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
exe, cli = os.path.join(build, "app", "numbrado"), os.path.join(build, "cli", "numbrado-cli")
os.environ.setdefault("E2E_LOG_DIR", os.path.join(build, "bench"))
figures = sys.stdout
sys.stdout = sys.stderr  # the log's lines; the figures alone on stdout
# Inside the window: the label of "Do it now!" (greyed during a busy batch),
# the output area's first line, and that line's fourth to sixth numbers
# (blank while it reads "Generating...").
LABEL, FIRST_LINE, TAIL = (150, 58, 56, 17), (12, 139, 400, 16), (150, 139, 262, 16)
ROW = "{:<44} {}"


def row(what, figure):
    print(ROW.format(what, figure), file=figures, flush=True)


def start(desktop, tickets):
    """Gives (ms from launch to the window shown, peak RSS in KiB once a
    second batch shows)."""
    config = os.path.join(desktop.work, "config")
    os.makedirs(os.path.join(config, "Quillmoor"), exist_ok=True)
    with open(os.path.join(config, "Quillmoor", "numbrado.ini"), "w") as f:
        f.write(f"[General]\nLottery=11\nPolls={tickets}\n")
    x = desktop.x
    launched = time.monotonic()
    program = desktop.start([exe], env={"XDG_CONFIG_HOME": config})

    def shown():
        if not program.alive():
            raise e2e.Failed("numbrado ended before its window showed")
        return x.find("^Sortilex$")
    window = e2e.wait_until("the window shown", shown, 600, 0.005)[0]
    shown_ms = round((time.monotonic() - launched) * 1000)

    def ready():
        # "Do it now!" enabled, and tickets in the output area.
        return (x.ink(window, *LABEL) or 0) >= 6 and (x.ink(window, *TAIL) or 0) >= 6
    desktop.wait_framed(window)
    e2e.wait_until("the first batch shown", ready, 600)
    before = e2e.pixels(x, window, *FIRST_LINE)
    desktop.activate(window)
    desktop.key("alt+d")
    # The batch has ended once the inputs are enabled again over new tickets.
    e2e.wait_until("the second batch shown", lambda: ready() and e2e.pixels(x, window, *FIRST_LINE) != before, 600)
    with open(f"/proc/{program.pid}/status") as f:
        peak = next(int(line.split()[1]) for line in f if line.startswith("VmHWM:"))
    desktop.key("Escape")
    if not program.ended(60):
        raise e2e.Failed("Escape did not end numbrado")
    return shown_ms, peak


def timed(argv):
    """Runs argv to its end: (wall s, user s, peak RSS KiB)."""
    began = time.monotonic()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    if status != 0:
        raise e2e.Failed(f"{argv[0]} failed ({status})")
    return time.monotonic() - began, usage.ru_utime, usage.ru_maxrss


def body(run):
    with e2e.Desktop(run) as desktop:
        row("what (6 of 49, 1,000,000 tickets)", "figures")
        for number in range(1, runs + 1):
            small, small_peak = start(desktop, 1)
            big, big_peak = start(desktop, 1000000)
            run.log("measured", run=number, small_ms=small, small_peak_kb=small_peak, big_ms=big,
                    big_peak_kb=big_peak)
            row(f"run {number}: window shown, 1 ticket", f"{small} ms (peak RSS {small_peak // 1024} MiB)")
            row(f"run {number}: window shown, 1,000,000 tickets",
                f"{big} ms, so the batch drawn and shown in {big - small} ms "
                f"(peak RSS after a second batch {big_peak // 1024} MiB)")
        batch = os.path.join(desktop.work, "batch.txt")
        with open(batch, "wb") as f:
            subprocess.run([cli, "draw", "--lottery", "11", "--tickets", "1000000", "--seed", "1"], stdout=f,
                           stderr=subprocess.DEVNULL, check=True)
        size = os.path.getsize(batch)
        row("batch text", f"{size} bytes ({size // 1048576} MiB): peak goal {size // 1048576 + 100} MiB")
        wall, user, peak = timed([cli, "draw", "--lottery", "11", "--tickets", "1000000", "--seed", "1",
                                  "-o", os.path.join(desktop.work, "cli.txt")])
        run.log("measured", cli_wall_s=wall, cli_user_s=user, cli_peak_kb=peak, batch_bytes=size)
        row("numbrado-cli, same batch to a file:", f"{wall:.2f} s wall, {user:.2f} s user, peak RSS {peak} KiB")


e2e.main("linux_handover", body)
