#!/usr/bin/python3
"""Reads the running Tessaloom windows the way a screen reader does, over the desktop's
accessibility bus (AT-SPI), while the keyboard alone drives the program, and prints what it
finds.

    accessible_tree.py BUILD_DIR

Starts Xvfb with openbox, a private session bus with the accessibility bus on it, and the
program with a file to split. Prints the main window's tree; opens the options and the about
dialog with Tab and Return and prints them; picks German in the language list with the arrow
keys and prints the main window again (the names follow); starts the split with Return and
prints the progress window and the closing message. After each key it prints what a screen
reader announces: the control that has the focus.

Needs Xvfb, xdotool, openbox, at-spi2-core and python3-pyatspi. pyatspi belongs to Debian's
own Python, hence /usr/bin/python3. Everything happens in a fresh temporary HOME.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_session import Session  # noqa: E402

# Roles whose children are the entries of a list: printed as a count, not one by one.
LIST_ROLES = ("list", "menu")


def describe(node, pyatspi):
    """One line for a node: role, name and what a screen reader adds (states, value, text,
    key, hint, label)."""
    role = node.getRoleName()
    line = '%s "%s"' % (role, node.name)
    states = node.getState()
    extras = []
    for state, word in ((pyatspi.STATE_FOCUSED, "focused"), (pyatspi.STATE_CHECKED, "checked"),
                        (pyatspi.STATE_IS_DEFAULT, "default")):
        if states.contains(state):
            extras.append(word)
    if not states.contains(pyatspi.STATE_SENSITIVE):
        extras.append("disabled")
    if role in ("text", "entry") and not states.contains(pyatspi.STATE_EDITABLE):
        extras.append("read-only")
    try:
        value = node.queryValue()
        extras.append("value %g of %g..%g" % (value.currentValue, value.minimumValue,
                                              value.maximumValue))
    except NotImplementedError:
        pass
    if role in ("text", "entry"):
        try:
            text = node.queryText()
            extras.append('text "%s"' % text.getText(0, text.characterCount))
        except NotImplementedError:
            pass
    try:
        action = node.queryAction()
        keys = [action.getKeyBinding(i) for i in range(action.nActions)]
        keys = [key for key in keys if key]
        if keys:
            extras.append("key " + keys[0])
    except NotImplementedError:
        pass
    if node.description:
        extras.append('hint "%s"' % node.description)
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            target = relation.getTarget(0)
            if target is not None:
                extras.append('labelled by "%s"' % target.name.strip())
    return line + (" [" + ", ".join(extras) + "]" if extras else "")


def print_tree(node, pyatspi, depth=1):
    print("  " * depth + describe(node, pyatspi))
    if node.getRoleName() in LIST_ROLES:
        if node.childCount:
            print("  " * (depth + 1) + "(%d entries)" % node.childCount)
        return
    for child in node:
        if child is not None:
            print_tree(child, pyatspi, depth + 1)


class Reader:
    """The screen reader's side: the program's accessible application and its windows."""

    def __init__(self, pyatspi):
        self.pyatspi = pyatspi

    def application(self, timeout=20.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            for app in self.pyatspi.Registry.getDesktop(0):
                if app is not None and app.name == "Tessaloom":
                    return app
            time.sleep(0.2)
        raise RuntimeError("Tessaloom never appeared on the accessibility bus")

    def window(self, match, timeout=20.0):
        """The first top-level window for which match(window) holds."""
        deadline = time.time() + timeout
        app = self.application()
        while time.time() < deadline:
            for window in app:
                if window is not None and match(window):
                    return window
            time.sleep(0.02)
        raise RuntimeError("no such window appeared on the accessibility bus")

    def named(self, name, timeout=20.0):
        return self.window(lambda window: window.name == name, timeout)

    def focused(self):
        """The control a screen reader announces: the one with the focus."""
        found = []

        def search(node):
            # The deepest focused node: a button box says it has the focus besides its button.
            if node is None:
                return
            if node.getState().contains(self.pyatspi.STATE_FOCUSED) and node.getRoleName() not in (
                    "frame", "dialog", "alert", "list item"):
                found.append(node)
            if node.getRoleName() in LIST_ROLES:
                return
            for child in node:
                search(child)

        for window in self.application():
            if window is not None and window.getState().contains(self.pyatspi.STATE_ACTIVE):
                search(window)
        return describe(found[-1], self.pyatspi) if found else "(nothing)"


def holds_progress_bar(window):
    def search(node):
        if node is None:
            return False
        if node.getRoleName() == "progress bar":
            return True
        return any(search(child) for child in node)
    return window.getRoleName() == "dialog" and search(window)


def main(build_dir):
    session = Session(build_dir)
    try:
        session.start_display()
        session.start_window_manager()
        session.start_accessibility_bus()
        os.environ["DISPLAY"] = session.env["DISPLAY"]
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = session.env["DBUS_SESSION_BUS_ADDRESS"]
        import pyatspi  # connects to the bus named in the environment

        reader = Reader(pyatspi)
        # A long copy (a checksum read through a small buffer, no temporary folder) keeps the
        # progress window up.
        session.settings(UseStandartTempPath=0, BufferSize=4, Check=1, Media=5, User1=52428800,
                         Language=200)
        work = os.path.join(session.root, "work")
        os.makedirs(work)
        source = os.path.join(work, "holiday.video.avi")
        with open(source, "wb") as stream:
            stream.write(os.urandom(400 * 1024 * 1024))

        def keys(*names):
            for name in names:
                session.xdotool("key", name)
                time.sleep(0.15)
            time.sleep(0.3)
            print("    keys %s -> focus: %s" % (" ".join(names), reader.focused()))

        def show(title, window):
            print("\n== %s" % title)
            print_tree(window, pyatspi)

        session.start_app(source)
        main_window = reader.named("Tessaloom")
        show("Main window, English, a file chosen for splitting", main_window)
        print("    window opens -> focus: %s" % reader.focused())

        keys(*["Tab"] * 8)
        keys("Return")
        show("More options (opened with Tab to the link and Return)", reader.named("More options"))
        keys("Tab", "Tab", "Up")
        keys("Escape")

        keys(*["Tab"] * 7)
        keys("Return")
        show("About (Tab to the About button and Return)", reader.named("About..."))
        keys("Tab")
        keys("Escape")

        keys(*["Tab"] * 5)
        keys("Up")
        time.sleep(0.5)
        show("Main window after Up in the language list: German", reader.named("Tessaloom"))

        # While the copy runs the program answers the bus between blocks only: no focus walk
        # here, or the copy would be over before the window is read.
        session.xdotool("key", "Return")
        progress = reader.window(holds_progress_bar, timeout=30)
        bar = pyatspi.findDescendant(progress, lambda node: node.getRoleName() == "progress bar")
        samples = []
        for _ in range(40):  # the value as a screen reader polls it while the copy runs
            try:
                sample = '%s %d%%' % (progress.name, bar.queryValue().currentValue)
            except Exception:  # the window went with the last piece
                break
            if not samples or samples[-1] != sample:
                samples.append(sample)
            time.sleep(0.05)
        show("Progress window (Return started the split)", progress)
        print("    the bar's value while copying: " + ", ".join(samples))
        done = reader.window(lambda window: window.getRoleName() in ("alert", "dialog") and
                             not holds_progress_bar(window), timeout=300)
        show("The closing message", done)
        print("    message shows -> focus: %s" % reader.focused())
        keys("Return")
        pieces = sorted(name for name in os.listdir(work) if name != "holiday.video.avi")
        print("\nWritten beside the source: %s" % ", ".join(pieces))
        return 0
    finally:
        session.close()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
