#!/usr/bin/env python3
"""Watches what a person sees of one button of an X window: whether its label
is drawn dark (the button is enabled) or greyed (disabled), every few
milliseconds, until the window is gone or the time is up. A busy batch greys
the picker's inputs, so this tells from outside whether a batch was running,
and when.

    x_watch.py WINDOW_ID X Y W H DURATION_S [AFTER_MS COMMAND...]
      -> one line per change: "<CLOCK_REALTIME ns> enabled|disabled|gone"

X, Y, W, H: the label's rectangle inside the window (the root window's for
screen coordinates). With a COMMAND, it is run AFTER_MS milliseconds after
the label was first seen greyed (the input a user gives during the batch),
and the lines "<ns> sent" when it has returned and "<ns> then <state>" for
the first look after it tell whether the batch was still running then; a
look right before it, "<ns> before <state>", tells that it was running
then (the command is not run when it was not). Xlib through ctypes, so
it needs nothing but libX11, for the Qt program and Wine's windows alike.
"""
import ctypes
import ctypes.util
import os
import subprocess
import sys
import time

xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XGetImage.restype = ctypes.POINTER(XImage)
xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
xlib.XFree.argtypes = [ctypes.c_void_p]
xlib.XSetErrorHandler.argtypes = [ctypes.c_void_p]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
on_error = ERROR_HANDLER(lambda display, event: 0)

Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF
# A label pixel this dark is ink; a greyed label has none (its grey and its
# embossed white stay far above).
INK = 80
INK_PIXELS = 6


def ink(display, window, x, y, w, h):
    """The dark pixels in the rectangle, or None when the window is gone."""
    image = xlib.XGetImage(display, window, x, y, w, h, ALL_PLANES, Z_PIXMAP)
    if not image:
        return None
    img = image.contents
    dark = 0
    if img.bits_per_pixel == 32:
        raw = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        for row in range(img.height):
            line = raw[row * img.bytes_per_line: row * img.bytes_per_line + 4 * img.width]
            for i in range(0, len(line), 4):
                # B, G, R on a little-endian TrueColor visual
                if (line[i] * 114 + line[i + 1] * 587 + line[i + 2] * 299) // 1000 < INK:
                    dark += 1
    xlib.XFree(img.data)
    xlib.XFree(image)
    return dark


LINES = [int(v) for v in os.environ.get("X_WATCH_LINES", "").split()]
# X_WATCH_STATES=FILE: the states come from another watcher's lines in FILE
# ("<ns> <state>", the last one holds), such as win_probe's, which asks the
# Windows controls themselves.
STATES = os.environ.get("X_WATCH_STATES") or None


def state(display, window, x, y, w, h):
    if STATES:
        try:
            with open(STATES) as f:
                lines = f.read().split()
            return lines[-1] if len(lines) >= 2 else "unknown"
        except OSError:
            return "unknown"
    label = ink(display, window, x, y, w, h)
    if label is None:
        return "gone"
    seen = "enabled" if label >= INK_PIXELS else "disabled"
    # X_WATCH_LINES="X Y W H": a rectangle of the output area below its
    # first line, inked only when tickets are shown (not "Generating...").
    if LINES:
        lines = ink(display, window, *LINES)
        if lines is not None and lines >= INK_PIXELS:
            seen += "+tickets"
    return seen


def main():
    window = int(sys.argv[1], 0)
    x, y, w, h = (int(v) for v in sys.argv[2:6])
    duration = float(sys.argv[6])
    after_ms = float(sys.argv[7]) if len(sys.argv) > 8 else None
    command = sys.argv[8:]
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("x_watch: cannot open the display")
    xlib.XSetErrorHandler(on_error)
    end = time.monotonic() + duration
    last = None
    due = None     # when to run the command
    sent = False
    while time.monotonic() < end:
        now = time.clock_gettime_ns(time.CLOCK_REALTIME)
        seen = state(display, window, x, y, w, h)
        if seen != last or sent is None:
            print(f"{now} {'then ' if sent is None else ''}{seen}", flush=True)
            last = seen
            if sent is None:
                sent = True
        if seen == "gone":
            break
        if command and due is None and seen.startswith("disabled"):
            due = time.monotonic() + after_ms / 1000
        if command and not sent and due is not None and time.monotonic() >= due:
            # One more look, right before: the input goes only into a batch
            # that is still running.
            before = time.clock_gettime_ns(time.CLOCK_REALTIME)
            seen = state(display, window, x, y, w, h)
            print(f"{before} before {seen}", flush=True)
            if not seen.startswith("disabled"):
                break
            subprocess.run(command, check=False)
            print(f"{time.clock_gettime_ns(time.CLOCK_REALTIME)} sent", flush=True)
            sent = None  # the next look is reported, whatever it shows
            continue
        time.sleep(0.003)


if __name__ == "__main__":
    main()
