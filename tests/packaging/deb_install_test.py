#!/usr/bin/env python3
"""The package as a user meets it: installed with dpkg, the installed programs
run (numbrado-cli draws, numbrado opens its window on a desktop of its own
with a window manager, tests/tools/e2e.py), then removed, leaving the
machine as it was. Needs root; skipped (77) without it, and where numbrado
or any file of the package is already on the machine, which removing it
again would take away.

usage: deb_install_test.py <folder made by deb_package.sh>
"""
import fcntl
import glob
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import e2e  # noqa: E402

folder = os.path.realpath(sys.argv[1])
ENTRY = "/usr/share/applications/io.github.numbrado.numbrado.desktop"
# The README's example.
DRAWN = "1,10,24,28,29,40\n9,18,37,41,43,44\n1,5,15,18,26,35"


def status():
    """dpkg's word for numbrado: "" when it never heard of it."""
    out = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Status}", "numbrado"], capture_output=True,
                         text=True)
    return out.stdout.strip() if out.returncode == 0 else ""


def dpkg(*argv):
    """dpkg, once it can take its lock: another install on the machine (apt,
    or this test of another checkout) holds it only for a while."""
    said = []

    def done():
        result = subprocess.run(["dpkg", *argv], capture_output=True, text=True)
        if result.returncode == 0:
            return result.stdout or "ok"
        if "lock" in result.stderr:
            said[:] = [result.stderr]
            return None
        raise e2e.Failed(f"dpkg {' '.join(argv)} said {result.returncode}: {(result.stdout + result.stderr)[-400:]}")
    try:
        return e2e.wait_until("dpkg's lock is free", done, 300, 0.2)
    except e2e.Failed as why:
        raise e2e.Failed(f"{why}: {''.join(said)[-300:]}")


def machine_lock(run):
    """The package is the machine's, not the checkout's: two checkouts
    testing at once take turns, or one would remove it under the other."""
    handle = open("/run/lock/numbrado-deb-install.lock", "w")
    e2e.wait_until("the other checkout's package test ends", lambda: _try_lock(handle), 600, 0.2)
    run.log("locked", lock=handle.name)
    return handle


def _try_lock(handle):
    try:
        fcntl.flock(handle, fcntl.LOCK_EX | fcntl.LOCK_NB)
        return True
    except BlockingIOError:
        return False


def output(*argv):
    done = subprocess.run(argv, capture_output=True, text=True)
    if done.returncode != 0:
        raise e2e.Failed(f"{' '.join(argv)} said {done.returncode}: {(done.stdout + done.stderr)[-400:]}")
    return done.stdout


def body(run):
    deb = sorted(glob.glob(os.path.join(folder, "numbrado_*.deb")))[0]
    root = os.path.join(folder, "root")
    if os.geteuid() != 0:
        raise e2e.Skipped("installing a package needs root (CI runs make test as root)")
    lock = machine_lock(run)  # held until the process ends
    if status() not in ("", "not-installed"):
        raise e2e.Skipped("the package numbrado is already on this machine and is left as it is")
    files, dirs = [], []
    for top, subdirs, names in os.walk(root):
        where = "/" + os.path.relpath(top, root) if top != root else ""
        dirs += [f"{where}/{d}" for d in subdirs if not os.path.islink(os.path.join(top, d))]
        files += [f"{where}/{n}" for n in names]
        files += [f"{where}/{d}" for d in subdirs if os.path.islink(os.path.join(top, d))]
    for path in files:
        if os.path.lexists(path):
            raise e2e.Skipped(f"{path} is already here; removing the package would delete it")
    dirs_before = [d for d in sorted(dirs) if os.path.isdir(d)]

    installed = True
    try:
        run.log("installed", deb=deb, dpkg=dpkg("-i", deb))
        # numbrado-cli from where the package put it.
        version = output("/usr/bin/numbrado-cli", "--version").splitlines()[0]
        wanted = f"numbrado-cli {output('dpkg-deb', '-f', deb, 'Version').strip()}"
        run.check(version == wanted, "numbrado-cli --version names the package's version", version=version,
                  package=wanted)
        drawn = output("/usr/bin/numbrado-cli", "draw", "--lottery", "11", "--generator", "standard", "--seed", "1",
                       "--tickets", "3", "--format", "csv").strip()
        run.check(drawn == DRAWN, "numbrado-cli draws the README's example", drawn=drawn)

        # numbrado from where the package put it, with a profile of its own;
        # launchers match the window to its desktop entry by the window's class.
        with e2e.Desktop(run) as desktop:
            config = os.path.join(desktop.work, "config")
            program = desktop.start(["/usr/bin/numbrado"], env={"XDG_CONFIG_HOME": config})
            try:
                window = desktop.wait_window("^Sortilex$", program)
            except e2e.Failed as why:
                run.check(False, "/usr/bin/numbrado shows its window", why=str(why))
            else:
                raw = desktop.x.property(window, "WM_CLASS") or b""
                classes = [c.decode("utf-8", "replace") for c in raw.split(b"\0") if c]
                with open(ENTRY) as f:
                    entry = f.read().splitlines()
                startup = next((line.split("=", 1)[1] for line in entry if line.startswith("StartupWMClass=")), "")
                run.check(startup != "" and startup in classes, "the window's class is the entry's StartupWMClass",
                          startup_wm_class=startup, window_class=classes)
            program.kill()

        # Removed, nothing of it is left: no file, no folder it made, no record.
        run.log("removed", dpkg=dpkg("-r", "numbrado"))
        installed = False
        left = [path for path in files if os.path.lexists(path)]
        run.check(not left, "removing the package left none of its files", left=left)
        dirs_after = [d for d in sorted(dirs) if os.path.isdir(d)]
        run.check(dirs_after == dirs_before, "the folders are as before",
                  gone=sorted(set(dirs_before) - set(dirs_after)), made=sorted(set(dirs_after) - set(dirs_before)))
        now = status()
        run.check(now in ("", "not-installed"), "dpkg no longer records numbrado", status=now)
        if now not in ("", "not-installed"):
            installed = True
    finally:
        if installed:
            try:
                dpkg("--purge", "numbrado")
            except e2e.Failed as why:
                run.log("left", why=str(why))
    lock.close()


e2e.main("deb_install", body)
