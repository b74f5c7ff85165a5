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

Exit 77 (skipped) when Xvfb, openbox or xdotool is missing. Every wait is
on a state, with a generous ceiling. Xlib through ctypes: nothing beyond
the standard library and libX11.
"""
import argparse
import configparser
import ctypes
import ctypes.util
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
CEILING = 30.0  # tells "happened" from "never happened"


# ------------------------------------------------- the desktop of the test

def needs(*tools):
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print(f"skipped: {' '.join(missing)} not installed")
        sys.exit(SKIP)


def start_display(work):
    """Xvfb on a number of its own choosing: (process, ":N")."""
    read_end, write_end = os.pipe()
    log = open(os.path.join(work, "xvfb.log"), "ab")
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                            stdout=log, stderr=log, start_new_session=True)
    os.close(write_end)
    number, deadline = b"", time.monotonic() + CEILING
    while not number.endswith(b"\n") and time.monotonic() < deadline and xvfb.poll() is None:
        if select.select([read_end], [], [], 0.2)[0]:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
    os.close(read_end)
    if not number.strip():
        stop(xvfb)
        return None, None
    return xvfb, ":" + number.decode().strip()


def start_window_manager(work, env, x):
    """openbox, once it has claimed the root window; None if it does not."""
    log = open(os.path.join(work, "openbox.log"), "ab")
    openbox = subprocess.Popen(["openbox"], env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                               start_new_session=True)
    deadline = time.monotonic() + CEILING
    while x.property(x.root, "_NET_SUPPORTING_WM_CHECK") is None:
        if openbox.poll() is not None or time.monotonic() > deadline:
            stop(openbox)
            return None
        time.sleep(0.01)
    return openbox


def stop(*processes):
    for process in processes:
        if process is not None and process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()


# ------------------------------------------------- X11 through ctypes

xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
XID = ctypes.c_ulong


class XEvent(ctypes.Structure):
    # The head every event shares, then three XIDs whose meaning depends on
    # the type: CreateNotify (parent, window), ReparentNotify (event,
    # window, parent), MapNotify and DestroyNotify (event, window),
    # PropertyNotify (window, atom, time). Padded to the size of XEvent.
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("a", XID), ("b", XID), ("c", XID),
                ("pad", ctypes.c_long * 20)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", XID), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", XID), ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("screen", ctypes.c_void_p)]


class XConfigureEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", XID), ("window", XID), ("x", ctypes.c_int),
                ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("pad", ctypes.c_long * 18)]


class XKeyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", XID), ("root", XID), ("subwindow", XID),
                ("time", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("x_root", ctypes.c_int), ("y_root", ctypes.c_int), ("state", ctypes.c_uint),
                ("keycode", ctypes.c_uint), ("same_screen", ctypes.c_int), ("pad", ctypes.c_long * 16)]


class XFocusEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", XID), ("mode", ctypes.c_int),
                ("detail", ctypes.c_int), ("pad", ctypes.c_long * 20)]


def _proto(name, restype, *argtypes):
    function = getattr(xlib, name)
    function.restype, function.argtypes = restype, list(argtypes)


_P, _I, _pX = ctypes.c_void_p, ctypes.c_int, ctypes.POINTER(XID)
_proto("XOpenDisplay", _P, ctypes.c_char_p)
_proto("XCloseDisplay", _I, _P)
_proto("XDefaultRootWindow", XID, _P)
_proto("XInternAtom", XID, _P, ctypes.c_char_p, _I)
_proto("XSetErrorHandler", _P, _P)
_proto("XSync", _I, _P, _I)
_proto("XFlush", _I, _P)
_proto("XFree", _I, _P)
_proto("XPending", _I, _P)
_proto("XNextEvent", _I, _P, _P)
_proto("XConnectionNumber", _I, _P)
_proto("XSelectInput", _I, _P, XID, ctypes.c_long)
_proto("XSendEvent", _I, _P, XID, _I, ctypes.c_long, _P)
_proto("XKeysymToKeycode", ctypes.c_ubyte, _P, XID)
_proto("XGetWindowAttributes", _I, _P, XID, ctypes.POINTER(XWindowAttributes))
_proto("XGetGeometry", _I, _P, XID, _pX, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
       ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint),
       ctypes.POINTER(ctypes.c_uint))
_proto("XQueryTree", _I, _P, XID, _pX, _pX, ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(ctypes.c_uint))
_proto("XGetWindowProperty", _I, _P, XID, XID, ctypes.c_long, ctypes.c_long, _I, XID, _pX,
       ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
       ctypes.POINTER(ctypes.c_void_p))
# A window that goes between two requests is no error here.
_ignore_errors = ctypes.CFUNCTYPE(_I, _P, _P)(lambda display, error: 0)
xlib.XSetErrorHandler(_ignore_errors)

KEY_PRESS, KEY_RELEASE, FOCUS_IN = 2, 3, 9
CREATE_NOTIFY, DESTROY_NOTIFY, UNMAP_NOTIFY, MAP_NOTIFY, REPARENT_NOTIFY, CONFIGURE_NOTIFY, PROPERTY_NOTIFY = \
    16, 17, 18, 19, 21, 22, 28
STRUCTURE_NOTIFY, SUBSTRUCTURE_NOTIFY, PROPERTY_CHANGE = 1 << 17, 1 << 19, 1 << 22
MOD1 = 1 << 3  # Alt
NOTIFY_NORMAL, NOTIFY_NONLINEAR = 0, 3


class X:
    def __init__(self, display):
        self.d = xlib.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError(f"cannot open the display {display}")
        self.root = xlib.XDefaultRootWindow(self.d)
        self._atoms = {}

    def close(self):
        xlib.XCloseDisplay(self.d)

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = xlib.XInternAtom(self.d, name.encode(), 0)
        return self._atoms[name]

    def property(self, window, name):
        kind, fmt = XID(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        if xlib.XGetWindowProperty(self.d, window, self.atom(name), 0, 1024, 0, 0, ctypes.byref(kind),
                                   ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                                   ctypes.byref(data)) != 0 or not data:
            return None
        try:
            if kind.value == 0:
                return None
            if fmt.value == 8:
                return ctypes.string_at(data, count.value)
            return list((ctypes.c_long * count.value).from_address(data.value))
        finally:
            xlib.XFree(data)

    def name(self, window):
        raw = self.property(window, "_NET_WM_NAME") or self.property(window, "WM_NAME")
        return raw.decode("utf-8", "replace") if isinstance(raw, bytes) else None

    def parent(self, window):
        root, parent = XID(), XID()
        children, count = ctypes.c_void_p(), ctypes.c_uint()
        if not xlib.XQueryTree(self.d, window, ctypes.byref(root), ctypes.byref(parent),
                               ctypes.byref(children), ctypes.byref(count)):
            return None
        if children:
            xlib.XFree(children)
        return parent.value

    def mapped(self, window):
        attributes = XWindowAttributes()
        return bool(xlib.XGetWindowAttributes(self.d, window, ctypes.byref(attributes))) and \
            attributes.map_state != 0

    def corner(self, window):
        """The window's top-left corner in its parent, its border included."""
        root, x, y = XID(), ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if not xlib.XGetGeometry(self.d, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                                 ctypes.byref(w), ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth)):
            return None
        return (x.value, y.value)

    def select(self, window, mask):
        xlib.XSelectInput(self.d, window, mask)

    def next_event(self, ceiling):
        """The next event, or None when none came within the ceiling."""
        if not xlib.XPending(self.d):
            select.select([xlib.XConnectionNumber(self.d)], [], [], ceiling)
            if not xlib.XPending(self.d):
                return None
        event = XEvent()
        xlib.XNextEvent(self.d, ctypes.byref(event))
        return event

    def send_close(self, window):
        """Focus, then Alt+C, sent to the program's window as the server
        would deliver them (to the client that made the window)."""
        focus = XFocusEvent(type=FOCUS_IN, window=window, mode=NOTIFY_NORMAL, detail=NOTIFY_NONLINEAR)
        xlib.XSendEvent(self.d, window, 0, 0, ctypes.byref(focus))
        keycode = xlib.XKeysymToKeycode(self.d, ord("c"))
        for kind in (KEY_PRESS, KEY_RELEASE):
            key = XKeyEvent(type=kind, window=window, root=self.root, state=MOD1, keycode=keycode,
                            same_screen=1)
            xlib.XSendEvent(self.d, window, 0, 0, ctypes.byref(key))
        xlib.XFlush(self.d)


# ------------------------------------------------- one run

MOMENTS = ("unframed", "reparented", "midframe", "extents", "mapped", "keys")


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


class Desktop:
    def __init__(self, env, x, wm):
        self.env, self.x, self.wm = env, x, wm

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, timeout=CEILING,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def one_run(desktop, exe, ini, rect, moment):
    """Starts the program and closes it at the moment named. Returns what
    the run saw: the rectangle saved, the window's story ("seen"), how far
    it had come when the Close was sent ("sent_after"), every place its
    frame stood at once it was mapped ("stood"), and a problem or None."""
    x = desktop.x
    write_profile(ini, rect)
    x.select(x.root, SUBSTRUCTURE_NOTIFY)
    xlib.XSync(x.d, 1)  # nothing left over from the run before
    held = moment == "unframed"
    if held:
        os.kill(desktop.wm.pid, signal.SIGSTOP)
    program = subprocess.Popen([exe], env=desktop.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    result = {"saved": None, "seen": [], "sent_after": None, "stood": [], "problem": None}
    stories = {}  # every new window of the root's: what happened to it so far
    window = frame = None
    sent = False
    deadline = time.monotonic() + CEILING
    trigger = {"unframed": "created", "reparented": "reparented", "midframe": "reparented",
               "extents": "extents", "mapped": "mapped", "keys": "mapped"}[moment]

    def note(candidate, what):
        story = stories.setdefault(candidate, [])
        if what not in story:
            story.append(what)

    def follow(new_frame):
        nonlocal frame
        if window is not None and new_frame not in (None, 0, x.root) and new_frame != frame:
            frame = new_frame
            x.select(frame, STRUCTURE_NOTIFY)
            xlib.XSync(x.d, 0)

    def stood(corner):
        # Shown: mapped, and not yet unmapped by the Close.
        shown = "mapped" in result["seen"] and "unmapped" not in result["seen"]
        if corner is not None and shown and corner not in result["stood"]:
            result["stood"].append(corner)

    def adopt(candidate):
        # Properties and the window manager's work may come before the
        # selection: what had already happened is read once it is selected.
        nonlocal window
        if window is not None or x.name(candidate) != "Sortilex":
            return
        window = candidate
        result["seen"] = stories.setdefault(window, [])
        note(window, "created")
        parent = x.parent(window)
        if parent not in (None, 0, x.root):
            note(window, "reparented")
            follow(parent)
        if x.property(window, "_NET_FRAME_EXTENTS") is not None:
            note(window, "extents")
        if x.mapped(window):
            note(window, "mapped")
            if frame is not None:
                stood(x.corner(frame))

    def close_now():
        nonlocal sent, held
        sent = True
        if moment == "midframe":
            os.kill(desktop.wm.pid, signal.SIGSTOP)
            held = True
            # What openbox had done when it stopped (requests it had sent
            # before are carried out all the same; none after).
            xlib.XSync(x.d, 0)
            if frame is not None and x.corner(frame) is not None:
                client = x.corner(window)
                note(window, "client at the frame's corner" if client == (0, 0) else "client in place")
        result["sent_after"] = list(result["seen"])
        if moment == "keys":
            if not desktop.xdotool("windowactivate", "--sync", window):
                desktop.xdotool("windowfocus", "--sync", window)
            desktop.xdotool("key", "--clearmodifiers", "alt+c")
        else:
            x.send_close(window)

    try:
        while program.poll() is None:
            if time.monotonic() > deadline:
                result["problem"] = "the program did not end" if sent else "no Close was sent"
                break
            event = x.next_event(0.05)
            if event is not None:
                if event.type == CREATE_NOTIFY and event.a == x.root:
                    stories.setdefault(event.b, [])
                    x.select(event.b, STRUCTURE_NOTIFY | PROPERTY_CHANGE)
                    xlib.XSync(x.d, 0)
                    adopt(event.b)
                elif event.type == PROPERTY_NOTIFY and event.a in stories:
                    adopt(event.a)
                    if event.b == x.atom("_NET_FRAME_EXTENTS"):
                        note(event.a, "extents")
                elif event.type == REPARENT_NOTIFY and event.b in stories and event.c != x.root:
                    note(event.b, "reparented")
                    if event.b == window:
                        follow(event.c)
                elif event.type == MAP_NOTIFY and event.b in stories:
                    note(event.b, "mapped")
                    if event.b == window and frame is not None:
                        stood(x.corner(frame))
                elif event.type == UNMAP_NOTIFY and event.b in stories:
                    note(event.b, "unmapped")
                elif event.type == CONFIGURE_NOTIFY and frame is not None and event.a == frame:
                    configure = ctypes.cast(ctypes.byref(event), ctypes.POINTER(XConfigureEvent)).contents
                    if configure.window == frame:
                        stood((configure.x, configure.y))
                elif event.type == DESTROY_NOTIFY and event.b in stories:
                    note(event.b, "destroyed")
            if window is not None and not sent and trigger in result["seen"]:
                close_now()
        try:
            program.wait(timeout=CEILING)
        except subprocess.TimeoutExpired:
            result["problem"] = result["problem"] or "the program did not end"
    finally:
        stop(program)
        if held:
            os.kill(desktop.wm.pid, signal.SIGCONT)
        for candidate in stories:
            x.select(candidate, 0)
        if frame is not None:
            x.select(frame, 0)
        x.select(x.root, 0)
        xlib.XSync(x.d, 1)
    if moment == "unframed" and "reparented" in result["seen"]:
        result["problem"] = "the window was framed while the window manager was held"
    elif sent and program.returncode != 0:
        result["problem"] = f"the program ended with status {program.returncode}"
    elif any(corner != rect[:2] for corner in result["stood"]):
        result["problem"] = f"the frame moved while shown: its corner stood at {result['stood']}"
    result["saved"] = saved_rect(ini)
    return result


def rect_for(run):
    # Places over the screen, each inside it with its caption reachable,
    # each larger than the dialog's template.
    left = 40 + (run * 97) % 480
    top = 30 + (run * 61) % 420
    width, height = (702, 425) if run % 2 else (640, 480)
    return (left, top, left + width, top + height)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("--runs", type=int, default=200)
    args = parser.parse_args()
    exe = os.path.realpath(args.program)
    needs("Xvfb", "openbox", "xdotool")

    work = tempfile.mkdtemp(prefix="numbrado-close-at-once.")
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"))
    env.pop("QT_QPA_PLATFORM", None)
    ini = os.path.join(work, "config", "Quillmoor", "numbrado.ini")
    xvfb = wm = x = None
    failures = []
    try:
        for _ in range(3):
            xvfb, display = start_display(work)
            if xvfb is None:
                continue
            env["DISPLAY"] = display
            x = X(display)
            wm = start_window_manager(work, env, x)
            if wm is not None:
                break
            x.close()
            stop(xvfb)
            xvfb = x = None
        if wm is None:
            print("FAIL: no display with openbox in three tries")
            return 1
        desktop = Desktop(env, x, wm)
        print(f"display {display}, openbox; {args.runs} runs")

        tally = {moment: {"runs": 0, "before_map": 0, "before_frame": 0, "halfway": 0} for moment in MOMENTS}
        for run in range(args.runs):
            moment = MOMENTS[run % len(MOMENTS)]
            rect = rect_for(run)
            result = one_run(desktop, exe, ini, rect, moment)
            after = result["sent_after"] or []
            counts = tally[moment]
            counts["runs"] += 1
            counts["before_map"] += "mapped" not in after
            counts["before_frame"] += "reparented" not in after
            counts["halfway"] += "client at the frame's corner" in after
            line = (f"run {run + 1} {moment}: given {rect}, saved {result['saved']}; "
                    f"Close sent after {'+'.join(after) or 'nothing'}; seen {'+'.join(result['seen'])}")
            if result["problem"]:
                failures.append(f"run {run + 1} ({moment}): {result['problem']}")
                print("FAIL " + line + f": {result['problem']}")
            elif result["saved"] != rect:
                failures.append(f"run {run + 1} ({moment}): {rect} saved as {result['saved']}")
                print("FAIL " + line + ": the window moved or was resized")
            else:
                print(line)
            if wm.poll() is not None:
                failures.append("openbox ended")
                break

        for moment, counts in tally.items():
            print(f"{moment}: {counts['runs']} runs, Close sent before the window was framed in "
                  f"{counts['before_frame']}, before it was mapped in {counts['before_map']}"
                  + (f", with the client still at its frame's corner in {counts['halfway']}"
                     if moment == "midframe" else ""))
        # The situations named must really have come, or this tests nothing.
        if tally["unframed"]["before_frame"] != tally["unframed"]["runs"]:
            failures.append("a Close meant for an unframed window came after it was framed")
        early = sum(tally[moment]["before_map"] for moment in ("reparented", "midframe", "extents"))
        if args.runs >= 2 * len(MOMENTS) and early == 0:
            failures.append("no Close was sent before the window was mapped")
    finally:
        if x is not None:
            x.close()
        stop(wm, xvfb)
        shutil.rmtree(work, ignore_errors=True)

    if failures:
        print(f"FAILED: {len(failures)} of {args.runs} runs:")
        for failure in failures:
            print("  " + failure)
        return 1
    print(f"passed: {args.runs} runs, each rectangle saved as given")
    return 0


if __name__ == "__main__":
    sys.exit(main())
