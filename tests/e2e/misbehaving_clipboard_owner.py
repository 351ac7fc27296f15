"""A clipboard owner that announces its text in increments (INCR) and then
misbehaves, for the tests of pastes after such a transfer:
  stall     announces a megabyte and never sends a chunk;
  lying     announces 4 GiB, sends one chunk and no more.
Usage: misbehaving_clipboard_owner.py MODE (DISPLAY from the environment).
Prints "owner" once it owns the clipboard and "increments" once it has
announced a text in increments (and sent what it sends of it), then runs
until killed."""

import sys

from Xlib import X, Xatom, display
from Xlib.protocol import event

CHUNK = b"4" * 65536


def main():
    mode = sys.argv[1]
    screen = display.Display()
    window = screen.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    clipboard, targets, incr, utf8 = (screen.intern_atom(name) for name in ("CLIPBOARD", "TARGETS", "INCR",
                                                                             "UTF8_STRING"))
    window.set_selection_owner(clipboard, X.CurrentTime)
    screen.sync()
    print("owner", flush=True)
    sending = {}  # (requestor id, property) -> (requestor, target) until the one chunk is sent
    while True:
        e = screen.next_event()
        if e.type == X.SelectionRequest:
            requestor = e.requestor
            if e.target == targets:
                requestor.change_property(e.property, Xatom.ATOM, 32, [targets, utf8, Xatom.STRING])
            else:
                claimed = 1 << 20 if mode == "stall" else 0xFFFFFFFF
                requestor.change_attributes(event_mask=X.PropertyChangeMask)
                requestor.change_property(e.property, incr, 32, [claimed])
                if mode == "lying":
                    sending[(requestor.id, e.property)] = (requestor, e.target)
            notify = event.SelectionNotify(time=e.time, requestor=requestor, selection=e.selection,
                                           target=e.target, property=e.property)
            requestor.send_event(notify)
            screen.flush()
            if e.target != targets and mode == "stall":
                print("increments", flush=True)
        elif e.type == X.PropertyNotify and e.state == X.PropertyDelete:
            kept = sending.pop((e.window.id, e.atom), None)
            if kept:
                kept[0].change_property(e.atom, kept[1], 8, CHUNK)
                screen.flush()
                print("increments", flush=True)


if __name__ == "__main__":
    main()
