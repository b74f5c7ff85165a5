#!/usr/bin/env python3
"""Pings an X window the way a window manager does (_NET_WM_PING) and reports
how long it took to answer, over and over, until the window is gone or the
time is up. A program whose event loop is stuck answers late or not at all.

    wm_ping.py WINDOW_ID DURATION_S   ->  "pings max_ms=N answered=A sent=S gone=0|1"

Xlib through ctypes, so that it needs nothing but libX11 (and works for the
Qt program and for Wine's windows alike).
"""
import ctypes
import ctypes.util
import select
import sys
import time

xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XInternAtom.restype = ctypes.c_ulong
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                            ctypes.c_void_p]
xlib.XFlush.argtypes = [ctypes.c_void_p]
xlib.XPending.argtypes = [ctypes.c_void_p]
xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
xlib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
xlib.XSetErrorHandler.argtypes = [ctypes.c_void_p]

CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY_MASK = 1 << 17
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
# XEvent is a union of 24 longs; a client message's fields, as longs on LP64:
# type, serial, send_event, display, window, message_type, format, data.l[5].
Event = ctypes.c_long * 24

ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
errors = []
on_error = ERROR_HANDLER(lambda display, event: errors.append(1) or 0)


def exists(display, window):
    attributes = (ctypes.c_char * 512)()
    return xlib.XGetWindowAttributes(display, window, attributes) != 0


def main():
    window = int(sys.argv[1], 0)
    duration = float(sys.argv[2])
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("wm_ping: cannot open the display")
    xlib.XSetErrorHandler(on_error)
    root = xlib.XDefaultRootWindow(display)
    protocols = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    ping = xlib.XInternAtom(display, b"_NET_WM_PING", 0)
    # The answer goes to the root window with the window manager's masks:
    # Qt names StructureNotify, Wine SubstructureNotify.
    xlib.XSelectInput(display, root, STRUCTURE_NOTIFY_MASK | SUBSTRUCTURE_NOTIFY_MASK)
    fd = xlib.XConnectionNumber(display)

    worst, sent, answered, gone = 0.0, 0, 0, False
    end = time.monotonic() + duration
    stamp = 1
    while time.monotonic() < end:
        if not exists(display, window):
            gone = True
            break
        event = Event()
        event[0], event[4], event[5], event[6] = CLIENT_MESSAGE, window, protocols, 32
        event[7], event[8], event[9] = ping, stamp, window
        xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        xlib.XFlush(display)
        sent += 1
        started = time.monotonic()
        got = False
        while not got and time.monotonic() < end:
            while xlib.XPending(display):
                reply = Event()
                xlib.XNextEvent(display, ctypes.byref(reply))
                if (reply[0] & 0xFFFFFFFF) == CLIENT_MESSAGE and reply[7] == ping and \
                        reply[8] == stamp and reply[9] == window:
                    got = True
            if got:
                break
            select.select([fd], [], [], 0.05)
            if not exists(display, window):
                gone = True
                break
        waited = (time.monotonic() - started) * 1000
        if gone:
            break
        worst = max(worst, waited)
        if got:
            answered += 1
        stamp += 1
        time.sleep(0.02)
    print(f"pings max_ms={worst:.0f} answered={answered} sent={sent} gone={int(gone)}", flush=True)


if __name__ == "__main__":
    main()
