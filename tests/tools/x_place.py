#!/usr/bin/env python3
"""Follows where an X window stands, frame included, until it is unmapped:
the place a program saves when it closes is the last place it stood, and
the window manager may still move it after it has framed it.

    x_place.py WINDOW_ID CEILING_S
      -> "ready L T R B" once it follows the window (give inputs after this),
         "L T R B" on each change, "gone" when the window is unmapped,
         "timeout" when the ceiling came first.

L T R B: the outer rectangle on the root window, right and bottom
exclusive. Moves arrive as ConfigureNotify events, so none falls between
two looks. Xlib through ctypes: it needs nothing but libX11.
"""
import ctypes
import ctypes.util
import select
import sys
import time

xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
Window = ctypes.c_ulong


class XAnyEvent(ctypes.Structure):
    # For the structure events asked for here, "window" is the one selected on
    # and "affected" the one the event is about.
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("affected", Window)]


class XEvent(ctypes.Union):
    _fields_ = [("any", XAnyEvent), ("pad", ctypes.c_long * 24)]


xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XSetErrorHandler.argtypes = [ctypes.c_void_p]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xlib.XSelectInput.argtypes = [ctypes.c_void_p, Window, ctypes.c_long]
xlib.XPending.argtypes = [ctypes.c_void_p]
xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
xlib.XFree.argtypes = [ctypes.c_void_p]
xlib.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                            ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(ctypes.c_uint)]
xlib.XGetGeometry.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window)] + \
    [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4

ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
on_error = ERROR_HANDLER(lambda display, event: 0)

STRUCTURE_NOTIFY = 1 << 17
UNMAP_NOTIFY, DESTROY_NOTIFY = 18, 17


def top_level(display, window):
    """The ancestor of WINDOW that is a child of the root: its frame."""
    while True:
        root, parent = Window(), Window()
        children, count = ctypes.c_void_p(), ctypes.c_uint()
        if not xlib.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent),
                               ctypes.byref(children), ctypes.byref(count)):
            return None
        if children:
            xlib.XFree(children)
        if parent.value in (0, root.value):
            return window
        window = parent.value


def outer(display, frame):
    root = Window()
    x, y = ctypes.c_int(), ctypes.c_int()
    w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    if not xlib.XGetGeometry(display, frame, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                             ctypes.byref(w), ctypes.byref(h), ctypes.byref(border),
                             ctypes.byref(depth)):
        return None
    width, height = w.value + 2 * border.value, h.value + 2 * border.value
    return f"{x.value} {y.value} {x.value + width} {y.value + height}"


def main():
    client = int(sys.argv[1], 0)
    end = time.monotonic() + float(sys.argv[2])
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("x_place: cannot open the display")
    xlib.XSetErrorHandler(on_error)
    xlib.XSelectInput(display, client, STRUCTURE_NOTIFY)
    frame = None

    def follow():
        # The frame can change when the window manager reframes the window.
        nonlocal frame
        top = top_level(display, client)
        if top and top != frame:
            frame = top
            if frame != client:
                xlib.XSelectInput(display, frame, STRUCTURE_NOTIFY)
            xlib.XSync(display, 0)
        return outer(display, frame) if frame else None

    # Selected first, read second: a move after the read arrives as an event.
    last = follow()
    if last is None:
        sys.exit("x_place: no such window")
    print(f"ready {last}", flush=True)
    event = XEvent()
    fd = xlib.XConnectionNumber(display)
    while time.monotonic() < end:
        if not xlib.XPending(display):
            select.select([fd], [], [], 0.2)
            continue
        xlib.XNextEvent(display, ctypes.byref(event))
        if event.any.type in (UNMAP_NOTIFY, DESTROY_NOTIFY) and event.any.affected == client:
            print("gone", flush=True)
            return
        now = follow()
        if now and now != last:
            print(now, flush=True)
            last = now
    print("timeout", flush=True)


if __name__ == "__main__":
    main()
