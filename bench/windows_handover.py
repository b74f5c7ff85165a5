#!/usr/bin/env python3
"""The Windows picker under Wine, on a desktop of its own with openbox and a
Wine prefix of its own (tests/tools/e2e.py):
  - bench_edit_control: what the edit control costs per line and per long
    line, set at once against fed piece by piece as the program does;
  - the program started with a stored count of 100,000 tickets of 6 of 60:
    time to the window on screen, time until the whole text is in the
    output area, the longest wait for a SendMessage meanwhile, and the
    process's peak RSS; numbrado-cli.exe drawing the same batch.
The figures go to stdout; the log to stderr and $E2E_LOG_DIR/windows_handover.jsonl
(WINDOWS_BUILD_DIR/bench when unset).

usage: bench/windows_handover.py [WINDOWS_BUILD_DIR]
"""
import os
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "tools"))
import e2e  # noqa: E402

build = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/windows")
exe, probe = os.path.join(build, "app", "Numbrado.exe"), os.path.join(build, "tests", "windows", "win_probe.exe")
bench = os.path.join(build, "bench", "windows", "bench_edit_control.exe")
cli = os.path.join(build, "cli", "numbrado-cli.exe")
os.environ.setdefault("E2E_LOG_DIR", os.path.join(build, "bench"))
figures = sys.stdout
sys.stdout = sys.stderr  # the log's lines; the figures alone on stdout
KEY = r"HKCU\Software\Quillmoor\Numbrado"
TICKETS = 100000
OUTPUT, SEED = 1001, 1006


def say(text):
    print(text, file=figures, flush=True)


def body(run):
    for program in (exe, probe, bench, cli):
        if not os.path.exists(program):
            raise e2e.Skipped(f"{program} is not built (make windows)")
    with e2e.Desktop(run) as desktop:
        wine = e2e.Wine(desktop)

        def ask(*args):
            status, out = wine.call(probe, *args)
            if status != 0:
                raise e2e.Failed(f"win_probe {' '.join(map(str, args))} said {status}")
            return out.strip()

        # Set first: the first Windows program starts Wine's services, which
        # keep the pipes it was given open.
        wine.reg_dword(KEY, "Polls", TICKETS)
        say("== the edit control (MS Sans Serif 8, the output area's size)")
        status = subprocess.run(["wine", bench], env=wine.env, stdin=subprocess.DEVNULL, stdout=figures,
                                stderr=subprocess.DEVNULL, timeout=1800).returncode
        if status != 0:
            raise e2e.Failed(f"bench_edit_control said {status}")

        say(f"== Numbrado.exe started with {TICKETS:,} stored tickets of 6 of 60")
        launched = time.monotonic()
        program = wine.start(exe)

        def shown():
            if not program.alive():
                raise e2e.Failed("Numbrado.exe ended before its window showed")
            return desktop.x.find("^Sortilex$")
        e2e.wait_until("the window shown", shown, 60, 0.005)
        shown_ms = round((time.monotonic() - launched) * 1000)
        watch = wine.start(probe, "watch", 120000, output=True)
        watch.lines.wait_for("^watching", 60)
        seed = ask("text", SEED)
        status, drawn, _ = wine.call_bytes(cli, "draw", "--lottery", 0, "--seed", seed, "--tickets", TICKETS)
        expected = len(drawn)
        e2e.wait_until("the whole batch in the output area", lambda: ask("length", OUTPUT) == str(expected), 600, 0.05)
        filled_ms = round((time.monotonic() - launched) * 1000)
        # The Windows process is the one in the program's group that runs Numbrado.exe.
        pids = [int(p) for p in os.listdir("/proc") if p.isdigit()]
        peak = None
        for pid in pids:
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    mine = b"Numbrado.exe" in f.read() and os.getpgid(pid) == program.pid
                if mine:
                    with open(f"/proc/{pid}/status") as f:
                        peak = next(int(line.split()[1]) for line in f if line.startswith("VmHWM:"))
                    break
            except (OSError, StopIteration):
                continue
        program.kill()
        answers = watch.lines.wait_for("^answers ", 150)
        longest = answers.split("max_ms=", 1)[1].split()[0]
        run.log("measured", shown_ms=shown_ms, filled_ms=filled_ms, bytes=expected, answers=answers, peak_kb=peak)
        say(f"window shown after {shown_ms} ms; all {expected} bytes in the output area after {filled_ms} ms; "
            f"SendMessage answered within {longest} ms; "
            f"peak RSS {peak // 1024 if peak is not None else '?'} MiB")

        began = time.monotonic()
        status, _ = wine.call(cli, "draw", "--lottery", 0, "--seed", seed, "--tickets", TICKETS,
                              "-o", r"C:\batch.txt")
        wall = time.monotonic() - began
        run.log("measured", cli_wall_s=wall, status=status)
        say(f"numbrado-cli.exe, same batch to a file: {wall:.2f} s wall under Wine")


e2e.main("windows_handover", body)
