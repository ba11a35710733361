#!/usr/bin/python3
# The user's hand and a witness on the X server named by DISPLAY, for the box test on X11.
#
# It moves the pointer and presses keys through the XTEST extension, as a real mouse and keyboard
# would, and counts through XFIXES every change of owner of the clipboard and of the primary
# selection, whoever makes it. One command a line on stdin; each is answered by one line on stdout
# once the server has done it:
#   click X Y N           N clicks of the left button at X, Y (screen pixels)
#   drag X1 Y1 X2 Y2      the left button pressed at X1, Y1, moved to X2, Y2 and let go there
#   keys MODIFIER KEY     a key with a modifier held: "keys Control_L c"
#   owners                "owners CLIPBOARD PRIMARY": the changes of owner of each since the
#                         last "owners" (or the start)
# It says "ready" first, and ends at the end of its input.
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xfixes, xtest

# Between the clicks of a double or triple click: well inside any double-click interval.
CLICK_GAP = 0.06

d = display.Display()
if not d.has_extension("XFIXES") or not d.has_extension("XTEST"):
    print("the X server has no XFIXES or no XTEST", flush=True)
    sys.exit(1)
d.xfixes_query_version()
root = d.screen().root
selections = {name: d.intern_atom(name) for name in ("CLIPBOARD", "PRIMARY")}
for atom in selections.values():
    d.xfixes_select_selection_input(root, atom, xfixes.XFixesSetSelectionOwnerNotifyMask)
d.sync()
changes = {name: 0 for name in selections}
notify = d.extension_event.SetSelectionOwnerNotify


def count_changes():
    # A round trip first: every change the server made before it is then in the queue.
    d.sync()
    while d.pending_events():
        event = d.next_event()
        if (event.type, getattr(event, "sub_code", None)) == notify:
            for name, atom in selections.items():
                if event.selection == atom:
                    changes[name] += 1


def button(pressed):
    xtest.fake_input(d, X.ButtonPress if pressed else X.ButtonRelease, 1)


def move(x, y):
    xtest.fake_input(d, X.MotionNotify, x=x, y=y)


def click(x, y, times):
    move(x, y)
    for _ in range(times):
        button(True)
        button(False)
        d.sync()
        time.sleep(CLICK_GAP)


def drag(x1, y1, x2, y2):
    move(x1, y1)
    button(True)
    d.sync()
    time.sleep(CLICK_GAP)
    steps = 8
    for i in range(1, steps + 1):
        move(x1 + (x2 - x1) * i // steps, y1 + (y2 - y1) * i // steps)
        d.sync()
        time.sleep(0.02)
    button(False)


def keys(modifier, key):
    codes = [d.keysym_to_keycode(XK.string_to_keysym(name)) for name in (modifier, key)]
    for code in codes:
        xtest.fake_input(d, X.KeyPress, code)
    for code in reversed(codes):
        xtest.fake_input(d, X.KeyRelease, code)


print("ready", flush=True)
for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    command, args = words[0], words[1:]
    if command == "click":
        click(int(args[0]), int(args[1]), int(args[2]))
    elif command == "drag":
        drag(*(int(a) for a in args))
    elif command == "keys":
        keys(args[0], args[1])
    elif command == "owners":
        count_changes()
        print("owners %d %d" % (changes["CLIPBOARD"], changes["PRIMARY"]), flush=True)
        changes = {name: 0 for name in selections}
        continue
    else:
        print("unknown command: " + line.strip(), flush=True)
        continue
    d.sync()
    count_changes()
    print("ok", flush=True)
