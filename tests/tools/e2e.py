"""The end-to-end driver: a display of the test's own (Xvfb, which picks its
own number), the openbox window manager, the program (Linux, or Windows
under a Wine prefix of the test's own), real X input from xdotool, waits on
states, and a structured log: one JSON object a line, what was sent and
what was seen, and when ("t", seconds since the run began).

A test is a short script:

    import e2e
    def body(run):
        with e2e.Desktop(run) as desktop:
            program = desktop.start([exe])
            window = desktop.wait_window("^Sortilex$", program)
            ...
            run.check(ok, "what was checked", detail=...)
    e2e.main("name", body)

Every wait is on a state with a generous ceiling, never a bare pause: a
ceiling only tells "happened" from "never happened". Xlib through ctypes,
so nothing beyond the standard library and libX11 is needed.
"""
import ctypes
import ctypes.util
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time


class Failed(Exception):
    """The run cannot go on: said in the log, and the test fails."""


class Skipped(Exception):
    """A tool the test needs is missing here: the test is skipped (77)."""


SKIP = 77


# ---------------------------------------------------------------- the log

class Run:
    """One test run: its log and its verdict. Each record is a JSON object
    on a line of its own, on stdout (CTest keeps it) and in the file
    $E2E_LOG_DIR/NAME.jsonl (the current folder when unset)."""

    def __init__(self, name):
        self.name = name
        self.started = time.monotonic()
        self.failures = []
        self._lock = threading.Lock()
        folder = os.environ.get("E2E_LOG_DIR") or os.getcwd()
        os.makedirs(folder, exist_ok=True)
        self.path = os.path.join(folder, f"{name}.jsonl")
        self._file = open(self.path, "w", encoding="utf-8")

    def log(self, event, **fields):
        record = {"t": round(time.monotonic() - self.started, 4), "event": event}
        record.update(fields)
        line = json.dumps(record, default=str)
        with self._lock:
            self._file.write(line + "\n")
            self._file.flush()
            print(line, flush=True)

    def check(self, ok, what, **fields):
        """A verdict on one thing; a failed one fails the run but lets it go on."""
        self.log("check", ok=bool(ok), what=what, **fields)
        if not ok:
            self.failures.append(what)
        return bool(ok)

    def close(self):
        self._file.close()


def main(name, body):
    """Runs body(run) and exits 0 (passed), 1 (failed) or 77 (skipped)."""
    run = Run(name)
    code = 0
    try:
        body(run)
        code = 1 if run.failures else 0
    except Skipped as why:
        run.log("skipped", why=str(why))
        code = SKIP
    except Failed as why:
        run.log("failed", why=str(why))
        code = 1
    except Exception as error:  # a fault of the test itself: said, not hidden
        run.log("error", why=f"{type(error).__name__}: {error}")
        code = 1
    verdict = {0: "passed", 1: "FAILED", SKIP: "skipped"}[code]
    run.log("verdict", verdict=verdict, failures=run.failures, log=run.path)
    run.close()
    sys.exit(code)


def needs(*tools):
    for tool in tools:
        if shutil.which(tool) is None and not os.access(tool, os.X_OK):
            raise Skipped(f"{tool} is not installed")


def wait_until(what, condition, ceiling=30.0, interval=0.01):
    """condition()'s first truthy value; Failed when the ceiling comes first."""
    deadline = time.monotonic() + ceiling
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failed(f"{what}: not within {ceiling:g} s")
        time.sleep(interval)


# ---------------------------------------------------------------- X11

_x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
XID = ctypes.c_ulong


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class _XWindowAttributes(ctypes.Structure):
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


class _XAnyEvent(ctypes.Structure):
    # For structure events, "window" is the one selected on and "affected"
    # the one the event is about.
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", XID), ("affected", XID)]


class _XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", XID), ("message_type", XID),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XIdsEvent(ctypes.Structure):
    # Three XIDs after the head, their meaning by type: CreateNotify (parent,
    # window), ReparentNotify (event, window, parent), MapNotify, UnmapNotify
    # and DestroyNotify (event, window), PropertyNotify (window, atom, time).
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("a", XID), ("b", XID), ("c", XID)]


class _XConfigureEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", XID), ("window", XID), ("x", ctypes.c_int),
                ("y", ctypes.c_int)]


class _XKeyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", XID), ("root", XID), ("subwindow", XID),
                ("time", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("x_root", ctypes.c_int), ("y_root", ctypes.c_int), ("state", ctypes.c_uint),
                ("keycode", ctypes.c_uint), ("same_screen", ctypes.c_int)]


class _XFocusEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", XID), ("mode", ctypes.c_int),
                ("detail", ctypes.c_int)]


class _XEvent(ctypes.Union):
    _fields_ = [("any", _XAnyEvent), ("client", _XClientMessage), ("ids", _XIdsEvent),
                ("configure", _XConfigureEvent), ("key", _XKeyEvent), ("focus", _XFocusEvent),
                ("pad", ctypes.c_long * 24)]


def _proto(name, restype, *argtypes):
    function = getattr(_x, name)
    function.restype = restype
    function.argtypes = list(argtypes)


_P, _I, _U, _pI, _pU, _pX = (ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.POINTER(ctypes.c_int),
                             ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(XID))
_proto("XOpenDisplay", _P, ctypes.c_char_p)
_proto("XCloseDisplay", _I, _P)
_proto("XDefaultRootWindow", XID, _P)
_proto("XInternAtom", XID, _P, ctypes.c_char_p, _I)
_proto("XSetErrorHandler", _P, _P)
_proto("XSync", _I, _P, _I)
_proto("XFlush", _I, _P)
_proto("XFree", _I, _P)
_proto("XPending", _I, _P)
_proto("XNextEvent", _I, _P, ctypes.POINTER(_XEvent))
_proto("XConnectionNumber", _I, _P)
_proto("XSelectInput", _I, _P, XID, ctypes.c_long)
_proto("XSendEvent", _I, _P, XID, _I, ctypes.c_long, ctypes.POINTER(_XEvent))
_proto("XStringToKeysym", XID, ctypes.c_char_p)
_proto("XKeysymToKeycode", ctypes.c_ubyte, _P, XID)
_proto("XGetWindowAttributes", _I, _P, XID, ctypes.POINTER(_XWindowAttributes))
_proto("XQueryTree", _I, _P, XID, _pX, _pX, ctypes.POINTER(ctypes.c_void_p), _pU)
_proto("XGetGeometry", _I, _P, XID, _pX, _pI, _pI, _pU, _pU, _pU, _pU)
_proto("XTranslateCoordinates", _I, _P, XID, XID, _I, _I, _pI, _pI, _pX)
_proto("XGetImage", ctypes.POINTER(_XImage), _P, XID, _I, _I, _U, _U, ctypes.c_ulong, _I)
_proto("XGetWindowProperty", _I, _P, XID, XID, ctypes.c_long, ctypes.c_long, _I, XID, _pX, _pI,
       ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p))

# A window that goes between two requests is not an error here.
_ignore_errors = ctypes.CFUNCTYPE(_I, _P, _P)(lambda display, event: 0)
_x.XSetErrorHandler(_ignore_errors)

_CLIENT_MESSAGE, _UNMAP_NOTIFY, _DESTROY_NOTIFY = 33, 18, 17
_KEY_PRESS, _KEY_RELEASE, _FOCUS_IN = 2, 3, 9
_CREATE_NOTIFY, _MAP_NOTIFY, _REPARENT_NOTIFY, _CONFIGURE_NOTIFY, _PROPERTY_NOTIFY = 16, 19, 21, 22, 28
_STRUCTURE_NOTIFY, _SUBSTRUCTURE_NOTIFY, _PROPERTY_CHANGE = 1 << 17, 1 << 19, 1 << 22
MODIFIERS = {"shift": 1 << 0, "ctrl": 1 << 2, "alt": 1 << 3}
_IS_VIEWABLE = 2


class X:
    """One connection to the display; a thread uses a connection of its own."""

    def __init__(self, display):
        self.d = _x.XOpenDisplay(display.encode())
        if not self.d:
            raise Failed(f"cannot open the display {display}")
        self.root = _x.XDefaultRootWindow(self.d)
        self._atoms = {}

    def close(self):
        if self.d:
            _x.XCloseDisplay(self.d)
            self.d = None

    def sync(self):
        """Once the server has carried out every request made so far."""
        _x.XSync(self.d, 0)

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = _x.XInternAtom(self.d, name.encode(), 0)
        return self._atoms[name]

    def property(self, window, name):
        """The property's items (bytes for 8-bit, ints for 32-bit), or None."""
        kind, fmt = XID(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        if _x.XGetWindowProperty(self.d, window, self.atom(name), 0, 1 << 16, 0, 0, ctypes.byref(kind),
                                 ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                                 ctypes.byref(data)) != 0 or not data:
            return None
        try:
            if kind.value == 0:
                return None
            if fmt.value == 8:
                return ctypes.string_at(data, count.value)
            if fmt.value == 32:
                return list((ctypes.c_long * count.value).from_address(data.value))
            return list((ctypes.c_short * count.value).from_address(data.value))
        finally:
            _x.XFree(data)

    def name(self, window):
        raw = self.property(window, "_NET_WM_NAME") or self.property(window, "WM_NAME")
        return raw.decode("utf-8", "replace") if isinstance(raw, bytes) else None

    def attributes(self, window):
        attributes = _XWindowAttributes()
        if not _x.XGetWindowAttributes(self.d, window, ctypes.byref(attributes)):
            return None
        return attributes

    def exists(self, window):
        return self.attributes(window) is not None

    def viewable(self, window):
        attributes = self.attributes(window)
        return attributes is not None and attributes.map_state == _IS_VIEWABLE

    def tree(self, window):
        """(parent, children) of window, or (None, [])."""
        root, parent = XID(), XID()
        children, count = ctypes.c_void_p(), ctypes.c_uint()
        if not _x.XQueryTree(self.d, window, ctypes.byref(root), ctypes.byref(parent),
                             ctypes.byref(children), ctypes.byref(count)):
            return None, []
        found = []
        if children:
            found = list((XID * count.value).from_address(children.value))
            _x.XFree(children)
        return parent.value, found

    def find(self, pattern):
        """The viewable windows whose name matches pattern (a regex)."""
        wanted = re.compile(pattern)
        found, todo = [], [self.root]
        while todo:
            window = todo.pop()
            _, children = self.tree(window)
            todo.extend(children)
            if window != self.root:
                title = self.name(window)
                if title is not None and wanted.search(title) and self.viewable(window):
                    found.append(window)
        return found

    def frame(self, window):
        """The ancestor of window that is a child of the root: its frame."""
        while True:
            parent, _ = self.tree(window)
            if parent is None:
                return None
            if parent in (0, self.root):
                return window
            window = parent

    def rect(self, window):
        """(left, top, right, bottom) of window on the root, border included."""
        root = XID()
        x, y = ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if not _x.XGetGeometry(self.d, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                               ctypes.byref(w), ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth)):
            return None
        at_x, at_y, child = ctypes.c_int(), ctypes.c_int(), XID()
        if not _x.XTranslateCoordinates(self.d, window, self.root, 0, 0, ctypes.byref(at_x),
                                        ctypes.byref(at_y), ctypes.byref(child)):
            return None
        left, top = at_x.value - border.value, at_y.value - border.value
        return (left, top, left + w.value + 2 * border.value, top + h.value + 2 * border.value)

    def corner(self, window):
        """The window's top-left corner in its parent, its border included."""
        root, x, y = XID(), ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if not _x.XGetGeometry(self.d, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                               ctypes.byref(w), ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth)):
            return None
        return (x.value, y.value)

    def send_focus(self, window):
        """A FocusIn sent to the window as the server delivers one (to the
        client that made it): for a window that cannot take real input yet."""
        event = _XEvent()
        event.focus.type, event.focus.window = _FOCUS_IN, window
        event.focus.mode, event.focus.detail = 0, 3  # NotifyNormal, NotifyNonlinear
        _x.XSendEvent(self.d, window, 0, 0, ctypes.byref(event))
        _x.XFlush(self.d)

    def send_key(self, window, keys):
        """keys ("alt+c") pressed and released, sent to the window likewise."""
        *modifiers, key = keys.split("+")
        keycode = _x.XKeysymToKeycode(self.d, _x.XStringToKeysym(key.encode()))
        for kind in (_KEY_PRESS, _KEY_RELEASE):
            event = _XEvent()
            k = event.key
            k.type, k.window, k.root, k.keycode, k.same_screen = kind, window, self.root, keycode, 1
            k.state = sum(MODIFIERS[m.lower()] for m in modifiers)
            _x.XSendEvent(self.d, window, 0, 0, ctypes.byref(event))
        _x.XFlush(self.d)

    def outer(self, window):
        """Where the window stands, its frame included."""
        frame = self.frame(window)
        return self.rect(frame) if frame else None

    def framed(self, window):
        """The window manager has framed the window (and says how thick)."""
        return self.property(window, "_NET_FRAME_EXTENTS") is not None

    def ink(self, window, x, y, w, h, dark=80):
        """How many pixels in the rectangle are dark (ink, not a greyed
        label); None when the window is gone."""
        image = _x.XGetImage(self.d, window, x, y, w, h, 0xFFFFFFFF, 2)
        if not image:
            return None
        img = image.contents
        count = 0
        try:
            if img.bits_per_pixel == 32:
                raw = ctypes.string_at(img.data, img.bytes_per_line * img.height)
                for row in range(img.height):
                    line = raw[row * img.bytes_per_line: row * img.bytes_per_line + 4 * img.width]
                    for i in range(0, len(line), 4):
                        # B, G, R on a little-endian TrueColor visual
                        if (line[i] * 114 + line[i + 1] * 587 + line[i + 2] * 299) // 1000 < dark:
                            count += 1
        finally:
            _x.XFree(img.data)
            _x.XFree(image)
        return count


# ---------------------------------------------------------------- processes

class Program:
    """A process the test started, in a process group of its own."""

    def __init__(self, run, argv, env, name, output=False, input=False):
        self.run, self.name = run, name
        self.popen = subprocess.Popen(argv, env=env, stdin=subprocess.PIPE if input else subprocess.DEVNULL,
                                      stdout=subprocess.PIPE if output else subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL, start_new_session=True)
        self.pid = self.popen.pid
        run.log("started", program=name, pid=self.pid)

    def alive(self):
        return self.popen.poll() is None

    def tell(self, line):
        """A line to its input (started with input=True)."""
        self.run.log("told", program=self.name, line=line)
        self.popen.stdin.write(line.encode() + b"\n")
        self.popen.stdin.flush()

    def ended(self, ceiling=20.0):
        """True once the process has ended, False when the ceiling came first."""
        try:
            self.popen.wait(timeout=ceiling)
        except subprocess.TimeoutExpired:
            return False
        self.run.log("ended", program=self.name, status=self.popen.returncode)
        return True

    def kill(self):
        if self.alive():
            try:
                os.killpg(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.popen.wait()


class Desktop:
    """Xvfb with openbox, and the programs started on it; all of it goes
    when the `with` block ends. `work` is a scratch folder that goes too."""

    def __init__(self, run, screen="1280x1024x24", window_manager=True, tries=3):
        needs("Xvfb", "xdotool", *(["openbox"] if window_manager else []))
        self.run = run
        self.work = tempfile.mkdtemp(prefix="numbrado-e2e.")
        self._processes = []
        self._cleanups = []
        self.env = dict(os.environ)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.x = None
        # openbox's process, for a test to hold still (SIGSTOP) and let go.
        self.window_manager = None
        for attempt in range(1, tries + 1):
            try:
                self._start(screen, window_manager)
                return
            except Failed as why:
                run.log("desktop_retry", attempt=attempt, why=str(why))
                self._stop_processes()
        self.close()
        raise Failed(f"no desktop in {tries} tries")

    def _start(self, screen, window_manager):
        # Xvfb picks a display number no server here holds (its sockets,
        # abstract ones included, and its lock file) and writes it to the pipe.
        read_end, write_end = os.pipe()
        xlog = open(os.path.join(self.work, "xvfb.log"), "ab")
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                                 "-nolisten", "tcp"], pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                                stdout=xlog, stderr=xlog, start_new_session=True)
        os.close(write_end)
        self._processes.append(xvfb)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n") and time.monotonic() < deadline and xvfb.poll() is None:
            ready, _, _ = select.select([read_end], [], [], 0.2)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.strip():
            raise Failed(f"Xvfb did not start: {self._tail('xvfb.log')}")
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display
        self.run.log("display", display=self.display)
        if self.x:
            self.x.close()
        self.x = X(self.display)
        if window_manager:
            wm_log = open(os.path.join(self.work, "openbox.log"), "ab")
            openbox = subprocess.Popen(["openbox"], env=self.env, stdin=subprocess.DEVNULL, stdout=wm_log,
                                       stderr=wm_log, start_new_session=True)
            self._processes.append(openbox)
            self.window_manager = openbox
            deadline = time.monotonic() + 30
            # The window manager is there once it has claimed the root window.
            while self.x.property(self.x.root, "_NET_SUPPORTING_WM_CHECK") is None:
                if openbox.poll() is not None or time.monotonic() > deadline:
                    raise Failed(f"openbox did not start ({'ended' if openbox.poll() is not None else 'running'}): "
                                 f"{self._tail('openbox.log')}")
                time.sleep(0.01)
            self.run.log("window_manager", name="openbox")

    def _tail(self, name):
        try:
            with open(os.path.join(self.work, name), "rb") as f:
                return f.read()[-400:].decode("utf-8", "replace").strip()
        except OSError:
            return ""

    def _stop_processes(self):
        for process in reversed(self._processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait()
        self._processes = []

    def on_close(self, cleanup):
        self._cleanups.append(cleanup)

    def close(self):
        for cleanup in reversed(self._cleanups):
            try:
                cleanup()
            except Exception:  # cleaning up goes on
                pass
        self._cleanups = []
        if self.x:
            self.x.close()
            self.x = None
        self._stop_processes()
        shutil.rmtree(self.work, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def session_bus(self):
        """A D-Bus session of the desktop's own, in this process's
        environment too, so that AT-SPI (whose bus and registry the session
        starts when first asked) reads the programs started on it."""
        needs("dbus-daemon", "/usr/libexec/at-spi-bus-launcher")
        runtime = os.path.join(self.work, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        read_end, write_end = os.pipe()
        bus_log = open(os.path.join(self.work, "dbus.log"), "ab")
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"],
                               pass_fds=(write_end,), env={**self.env, "XDG_RUNTIME_DIR": runtime},
                               stdin=subprocess.DEVNULL, stdout=bus_log, stderr=bus_log, start_new_session=True)
        os.close(write_end)
        self._processes.append(bus)
        address = b""
        deadline = time.monotonic() + 30
        while not address.endswith(b"\n") and time.monotonic() < deadline and bus.poll() is None:
            if select.select([read_end], [], [], 0.2)[0]:
                chunk = os.read(read_end, 256)
                if not chunk:
                    break
                address += chunk
        os.close(read_end)
        if not address.strip():
            raise Failed(f"no D-Bus session: {self._tail('dbus.log')}")
        for env in (self.env, os.environ):
            env["DBUS_SESSION_BUS_ADDRESS"] = address.decode().strip()
            env["XDG_RUNTIME_DIR"] = runtime
            env["DISPLAY"] = self.display
        self.run.log("session_bus", address=address.decode().strip())

    # -- the window manager held still

    def hold_window_manager(self):
        """openbox held still (SIGSTOP), at a moment it does not hold the
        server: it grabs it while it frames or unframes a window, and held
        then, every other client would wait on it for good. When the server
        does not answer another connection soon, openbox goes on, and is held
        again a little later."""
        wm = self.window_manager
        patience = 0.2
        while True:
            os.kill(wm.pid, signal.SIGSTOP)
            answered = threading.Event()
            probe = threading.Thread(target=lambda: (_x.XSync(self.x.d, 0), answered.set()), daemon=True)
            probe.start()
            if answered.wait(patience):
                probe.join()
                return
            os.kill(wm.pid, signal.SIGCONT)
            if not answered.wait(60):
                raise Failed("the X server never answered")
            probe.join()
            self.run.log("window_manager_held", again=True, why="it held the server")
            patience *= 2

    def let_go_window_manager(self):
        os.kill(self.window_manager.pid, signal.SIGCONT)

    # -- programs and windows

    def start(self, argv, env=None, name=None):
        program = Program(self.run, argv, {**self.env, **(env or {})}, name or os.path.basename(argv[0]))
        self.on_close(program.kill)
        return program

    def wait_window(self, pattern, program=None, ceiling=30.0):
        """The first viewable window whose name matches pattern."""
        def shown():
            if program is not None and not program.alive():
                raise Failed(f"{program.name} ended before a window matching {pattern!r} showed")
            found = self.x.find(pattern)
            return found[0] if found else None
        window = wait_until(f"a window matching {pattern!r}", shown, ceiling, 0.02)
        self.run.log("seen", window=hex(window), name=self.x.name(window), state="mapped")
        return window

    def wait_framed(self, window, ceiling=30.0):
        wait_until(f"the window manager frames {hex(window)}", lambda: self.x.framed(window), ceiling)
        self.run.log("seen", window=hex(window), state="framed", extents=self.x.property(window, "_NET_FRAME_EXTENTS"),
                     outer=self.x.outer(window))

    # -- real input

    def xdotool(self, *args):
        self.run.log("sent", input=" ".join(map(str, args)))
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True, timeout=60,
                       stdout=subprocess.DEVNULL)

    def activate(self, window):
        result = subprocess.run(["xdotool", "windowactivate", "--sync", str(window)], env=self.env,
                                timeout=60, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if result.returncode != 0:
            subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], env=self.env, timeout=60,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.run.log("sent", input=f"activate {hex(window)}")

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", x, y, "click", button)


# ---------------------------------------------------------------- Wine

class Wine:
    """A throwaway Wine prefix, booted, with the dialogs' font (MS Sans
    Serif, as Debian's fonts-wine ships it); its wineserver goes with the
    desktop."""

    def __init__(self, desktop):
        needs("wine", "wineboot", "wineserver")
        self.desktop, self.run = desktop, desktop.run
        self.prefix = os.path.join(desktop.work, "prefix")
        self.env = dict(desktop.env, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        desktop.on_close(self.close)
        for attempt in (1, 2):
            booted = self._quiet(["wineboot", "--init"], 300) and self._quiet(["wineserver", "-w"], 120)
            if booted:
                break
            self.run.log("wine_retry", attempt=attempt, why="wineboot failed or hung")
            self.close()
            shutil.rmtree(self.prefix, ignore_errors=True)
        else:
            raise Failed("Wine would not boot a prefix")
        fonts = os.path.join(self.prefix, "drive_c", "windows", "Fonts")
        if os.path.exists("/usr/share/wine/fonts/sserife.fon"):
            os.makedirs(fonts, exist_ok=True)
            shutil.copy("/usr/share/wine/fonts/sserife.fon", fonts)
        # One wineserver and Wine's own services for the whole run, so each
        # program starts in a blink. Started here, with no pipes: started by
        # a call whose output is read, they would hold its pipe open.
        self._quiet(["wineserver", "-p"], 60)
        self._quiet(["wine", "cmd.exe", "/c", "exit"], 120)
        self.run.log("wine", prefix=self.prefix)

    def _quiet(self, argv, ceiling):
        try:
            return subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, timeout=ceiling).returncode == 0
        except subprocess.TimeoutExpired:
            return False

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)

    def call(self, *argv, ceiling=120.0):
        """Runs a Windows program to its end: (status, stdout without CRs)."""
        status, out, _ = self.call_bytes(*argv, ceiling=ceiling)
        return status, out.replace(b"\r", b"").decode("latin-1")

    def call_bytes(self, *argv, ceiling=120.0):
        """Runs a Windows program to its end: (status, stdout, stderr) as bytes."""
        result = subprocess.run(["wine", *map(str, argv)], env=self.env, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=ceiling)
        return result.returncode, result.stdout, result.stderr

    def start(self, *argv, name=None, output=False, input=False):
        """A Windows program started; with output, its lines as they come
        (program.lines, an e2e.Lines); with input, program.tell(line)."""
        program = Program(self.run, ["wine", *map(str, argv)], self.env, name or os.path.basename(str(argv[0])),
                          output, input)
        if output:
            program.lines = Lines(program)
        self.desktop.on_close(program.kill)
        return program

    def reg_dword(self, key, name, value):
        self._quiet(["wine", "reg", "add", key, "/v", name, "/t", "REG_DWORD", "/d", str(value), "/f"], 120)

    def reg_query(self, key, name):
        _, out = self.call("reg", "query", key, "/v", name)
        return out


# ---------------------------------------------------------------- answers

class Pinger(threading.Thread):
    """Pings X windows the way a window manager does (_NET_WM_PING), all of
    them at the same moments, round after round, until stopped or the first
    window is gone. Each round is logged with each window's answer in ms
    (None: no answer within the round's ceiling)."""

    def __init__(self, run, display, windows, names, ceiling=10.0, pause=0.02):
        super().__init__(daemon=True)
        self.trial, self.display, self.windows, self.names = run, display, list(windows), list(names)
        self.ceiling, self.pause = ceiling, pause
        self.rounds = []
        self.gone = False
        self._halt = threading.Event()

    def stop(self):
        self._halt.set()
        self.join(timeout=self.ceiling + 10)

    def run(self):  # noqa: C901 - one loop, read top to bottom
        x = X(self.display)
        try:
            protocols, ping = x.atom("WM_PROTOCOLS"), x.atom("_NET_WM_PING")
            # Answers go to the root with the window manager's masks: Qt names
            # StructureNotify, Wine SubstructureNotify.
            _x.XSelectInput(x.d, x.root, _STRUCTURE_NOTIFY | _SUBSTRUCTURE_NOTIFY)
            fd = _x.XConnectionNumber(x.d)
            stamp = 1
            while not self._halt.is_set():
                if not x.exists(self.windows[0]):
                    self.gone = True
                    break
                sent = {}
                for window in self.windows:
                    event = _XEvent()
                    event.client.type, event.client.window = _CLIENT_MESSAGE, window
                    event.client.message_type, event.client.format = protocols, 32
                    event.client.data[0], event.client.data[1], event.client.data[2] = ping, stamp, window
                    _x.XSendEvent(x.d, window, 0, 0, ctypes.byref(event))
                    sent[window] = stamp
                    stamp += 1
                _x.XFlush(x.d)
                started = time.monotonic()
                answers = {}
                while len(answers) < len(self.windows) and time.monotonic() - started < self.ceiling:
                    while _x.XPending(x.d):
                        reply = _XEvent()
                        _x.XNextEvent(x.d, ctypes.byref(reply))
                        c = reply.client
                        if c.type == _CLIENT_MESSAGE and c.data[0] == ping and sent.get(c.data[2]) == c.data[1]:
                            answers.setdefault(c.data[2], (time.monotonic() - started) * 1000)
                    if len(answers) < len(self.windows):
                        select.select([fd], [], [], 0.02)
                        if not x.exists(self.windows[0]):
                            self.gone = True
                            break
                if self.gone:
                    break
                row = [round(answers[w]) if w in answers else None for w in self.windows]
                self.rounds.append(row)
                self.trial.log("ping", **dict(zip(self.names, row)))
                self._halt.wait(self.pause)
        finally:
            x.close()


class Lines(threading.Thread):
    """Another process's output, a line at a time, as it comes: `.lines`
    holds them all (CRs dropped), `wait_for(pattern)` waits on one."""

    def __init__(self, program):
        super().__init__(daemon=True)
        self.program = program
        self.lines = []
        self._changed = threading.Condition()
        self.start()

    def run(self):
        for raw in self.program.popen.stdout:
            with self._changed:
                self.lines.append(raw.decode("latin-1").rstrip("\r\n"))
                self._changed.notify_all()
        with self._changed:
            self.lines.append(None)  # the end
            self._changed.notify_all()

    @property
    def last(self):
        with self._changed:
            done = [line for line in self.lines if line is not None]
            return done[-1] if done else None

    def wait_for(self, pattern, ceiling=30.0):
        wanted = re.compile(pattern)
        deadline = time.monotonic() + ceiling
        with self._changed:
            while True:
                for line in self.lines:
                    if line is not None and wanted.search(line):
                        return line
                if (self.lines and self.lines[-1] is None) or time.monotonic() > deadline:
                    raise Failed(f"{self.program.name} never said {pattern!r}")
                self._changed.wait(0.2)


def judge_answers(run, what, rounds, promise_ms=500):
    """The program (first column) against the idle control window (second),
    asked at the same moments. Gives "ok", "late" (the program answered far
    beyond the control, or never) or "starved" (the control itself waited
    beyond the promise: the machine, not the program, was slow; try again).
    Judged per round: a slow moment of the machine slows both."""
    if not rounds:
        run.log("answers", what=what, verdict="none", rounds=0)
        return "late"
    worst_excess, worst_program, worst_control, starved, missing = 0, 0, 0, 0, 0
    for program_ms, control_ms in rounds:
        if control_ms is None or control_ms > promise_ms:
            starved += 1
            continue
        if program_ms is None:
            missing += 1
            continue
        worst_program, worst_control = max(worst_program, program_ms), max(worst_control, control_ms)
        worst_excess = max(worst_excess, program_ms - control_ms)
    verdict = "ok"
    if missing or worst_excess > promise_ms:
        verdict = "late"
    elif starved:
        verdict = "starved"
    run.log("answers", what=what, verdict=verdict, rounds=len(rounds), starved_rounds=starved,
            unanswered=missing, program_max_ms=worst_program, control_max_ms=worst_control,
            worst_excess_ms=worst_excess)
    return verdict


# ---------------------------------------------------------------- following a window

class Follower(threading.Thread):
    """Follows where a window stands, its frame included, until it is
    unmapped: a program saves the last place it stood, and the window manager
    may still move it after framing it. Moves come as ConfigureNotify events
    on the window and its frame, so none falls between two looks.

        follower = e2e.Follower(desktop, window).follow()   # inputs after this
        ...
        left, top, right, bottom = follower.last_place()    # once it is unmapped
    """

    def __init__(self, desktop, window):
        super().__init__(daemon=True)
        self.trial, self.display, self.window = desktop.run, desktop.display, window
        self.place = None
        self._ready, self._gone, self._halt = threading.Event(), threading.Event(), threading.Event()
        # Stopped before the display goes: Xlib ends the process when its server does.
        desktop.on_close(self.stop)

    def follow(self, ceiling=30.0):
        """Starts following; returns once the first place is read."""
        self.start()
        if not self._ready.wait(ceiling) or self.place is None:
            raise Failed(f"cannot follow window {hex(self.window)}")
        return self

    def last_place(self, ceiling=30.0):
        """Where the window stood when it was unmapped."""
        if not self._gone.wait(ceiling):
            raise Failed(f"window {hex(self.window)} was never unmapped")
        return self.place

    def stop(self):
        self._halt.set()
        if self.is_alive():
            self.join(timeout=5)

    def run(self):
        x = X(self.display)
        frame = None

        def where():
            # The frame changes when the window manager reframes the window;
            # selected first, read second: a move after the read is an event.
            nonlocal frame
            top = x.frame(self.window)
            if top and top != frame:
                frame = top
                if frame != self.window:
                    _x.XSelectInput(x.d, frame, _STRUCTURE_NOTIFY)
                _x.XSync(x.d, 0)
            return x.rect(frame) if frame else None

        try:
            _x.XSelectInput(x.d, self.window, _STRUCTURE_NOTIFY)
            self.place = where()
            self.trial.log("following", window=hex(self.window), outer=self.place)
            self._ready.set()
            fd, event = _x.XConnectionNumber(x.d), _XEvent()
            while self.place is not None and not self._halt.is_set():
                if not _x.XPending(x.d):
                    select.select([fd], [], [], 0.1)
                    continue
                _x.XNextEvent(x.d, ctypes.byref(event))
                if event.any.type in (_UNMAP_NOTIFY, _DESTROY_NOTIFY) and event.any.affected == self.window:
                    self.trial.log("seen", window=hex(self.window), state="unmapped", outer=self.place)
                    self._gone.set()
                    return
                now = where()
                if now and now != self.place:
                    self.place = now
                    self.trial.log("moved", window=hex(self.window), outer=now)
        finally:
            self._ready.set()
            x.close()


# ---------------------------------------------------------------- a window's story

class Story:
    """What happens to the next window named `title` from the moment it is
    made: "created", "reparented", "extents" (_NET_FRAME_EXTENTS), "mapped",
    "unmapped", "destroyed", in the order seen (`seen`), and each place its
    frame's corner stood while it was shown (`stood`). Events, not looks, so
    no step falls between two; the caller turns the crank with step(), and
    can act between any two events. A connection of its own: close() ends
    every selection it made.

        with e2e.Story(desktop, "Sortilex") as story:
            program = desktop.start([exe])
            while "mapped" not in story.seen:
                story.step()
    """

    def __init__(self, desktop, title):
        self.x, self.title = X(desktop.display), title
        self.window = self.frame = None
        self.seen, self.stood = [], []
        self._made = {}  # every new child of the root: what happened to it so far
        _x.XSelectInput(self.x.d, self.x.root, _SUBSTRUCTURE_NOTIFY)
        _x.XSync(self.x.d, 1)
        desktop.on_close(self.close)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        self.x.close()

    def _note(self, window, what):
        story = self._made.setdefault(window, [])
        if what not in story:
            story.append(what)

    def _follow(self, frame):
        if self.window is not None and frame not in (None, 0, self.x.root) and frame != self.frame:
            self.frame = frame
            _x.XSelectInput(self.x.d, frame, _STRUCTURE_NOTIFY)
            _x.XSync(self.x.d, 0)

    def _stood(self, corner):
        shown = "mapped" in self.seen and "unmapped" not in self.seen
        if corner is not None and shown and corner not in self.stood:
            self.stood.append(corner)

    def _adopt(self, window):
        # Its name, and the window manager's work, may come before the
        # selection: what had happened already is read once it is selected.
        if self.window is not None or self.x.name(window) != self.title:
            return
        self.window = window
        self.seen = self._made.setdefault(window, [])
        self._note(window, "created")
        parent, _ = self.x.tree(window)
        if parent not in (None, 0, self.x.root):
            self._note(window, "reparented")
            self._follow(parent)
        if self.x.framed(window):
            self._note(window, "extents")
        attributes = self.x.attributes(window)
        if attributes is not None and attributes.map_state != 0:  # mapped, its frame maybe not yet
            self._note(window, "mapped")
            if self.frame is not None:
                self._stood(self.x.corner(self.frame))

    def step(self, ceiling=0.05):
        """Takes the next event, waiting for it up to the ceiling; False
        when none came."""
        x = self.x
        if not _x.XPending(x.d):
            select.select([_x.XConnectionNumber(x.d)], [], [], ceiling)
            if not _x.XPending(x.d):
                return False
        event = _XEvent()
        _x.XNextEvent(x.d, ctypes.byref(event))
        kind, a, b, c = event.ids.type, event.ids.a, event.ids.b, event.ids.c
        if kind == _CREATE_NOTIFY and a == x.root:
            self._made.setdefault(b, [])
            _x.XSelectInput(x.d, b, _STRUCTURE_NOTIFY | _PROPERTY_CHANGE)
            _x.XSync(x.d, 0)
            self._adopt(b)
        elif kind == _PROPERTY_NOTIFY and a in self._made:
            self._adopt(a)
            if b == x.atom("_NET_FRAME_EXTENTS"):
                self._note(a, "extents")
        elif kind == _REPARENT_NOTIFY and b in self._made and c != x.root:
            self._note(b, "reparented")
            if b == self.window:
                self._follow(c)
        elif kind == _MAP_NOTIFY and b in self._made:
            self._note(b, "mapped")
            if b == self.window and self.frame is not None:
                self._stood(x.corner(self.frame))
        elif kind == _UNMAP_NOTIFY and b in self._made:
            self._note(b, "unmapped")
        elif kind == _CONFIGURE_NOTIFY and self.frame is not None and event.configure.event == self.frame:
            if event.configure.window == self.frame:
                self._stood((event.configure.x, event.configure.y))
        elif kind == _DESTROY_NOTIFY and b in self._made:
            self._note(b, "destroyed")
        return True


def pixels(x, window, left, top, width, height):
    """The rectangle's pixels as bytes (to tell one picture from another),
    or None when the window is gone."""
    image = _x.XGetImage(x.d, window, left, top, width, height, 0xFFFFFFFF, 2)
    if not image:
        return None
    img = image.contents
    try:
        return ctypes.string_at(img.data, img.bytes_per_line * img.height)
    finally:
        _x.XFree(img.data)
        _x.XFree(image)
