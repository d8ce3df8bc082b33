#!/usr/bin/env python3
"""Checks an installed Tessaloom as a user who never started it would meet it, under Xvfb.

    installed_session.py BINDIR

In a fresh HOME: splits a file with BINDIR/tessaloom-cli, opens the descriptor with xdg-open
(so the desktop's file type and default program decide what starts), waits for the window
started from BINDIR, clicks Start and checks that the join rebuilt the file byte for byte.
Then checks that the installed program left the user's folders alone except for its
"Open With" entry, which stays out of the menus. Prints what it found; exit 0 when all holds.
Skips (exit 0, saying so) where Xvfb, xdotool or xdg-open is missing.
"""

import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_session import (START_BUTTON, Session, make_set, sha256,  # noqa: E402
                            skipped_without)


class InstalledSession(Session):
    """A session whose programs are the installed ones, found in `bin_dir`."""

    def __init__(self, bin_dir):
        super().__init__(bin_dir)
        self.bin = os.path.abspath(bin_dir)
        # A desktop that knows files by the MIME database, as GNOME, KDE and Xfce do; without
        # one xdg-open asks file(1), which takes a descriptor for plain text.
        self.env["XDG_CURRENT_DESKTOP"] = "GNOME"
        self.app_pid = None

    def cli(self, *args):
        subprocess.run([os.path.join(self.bin, "tessaloom-cli")] + list(args), env=self.env,
                       check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def open_with_desktop(self, path):
        """Opens `path` as a file manager would; returns the window that appears."""
        self.app = subprocess.Popen(["xdg-open", path], env=self.env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        window = self.wait_window("^Tessaloom$")
        self.app_pid = int(self.xdotool("getwindowpid", window))
        return window

    def program_of_window(self):
        return os.path.realpath("/proc/%d/exe" % self.app_pid)

    def stop_app(self):
        if self.app_pid:
            try:
                os.kill(self.app_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            self.app_pid = None
        super().stop_app()


def check(results, what, ok):
    results.append(ok)
    print("%s: %s" % ("ok" if ok else "FAILED", what))


def main(bin_dir):
    if skipped_without(("Xvfb", "xdotool", "xdg-open")):
        return 0
    results = []
    session = InstalledSession(bin_dir)
    try:
        session.start_display()
        session.settings(UseStandartTempPath=0, BufferSize=4)
        _, descriptor, joined, expected = make_set(session, 20)
        main_window = session.open_with_desktop(descriptor)
        check(results, "xdg-open started %s" % session.program_of_window(),
              session.program_of_window() == os.path.realpath(
                  os.path.join(bin_dir, "tessaloom")))
        # Start in join mode opens the join's progress window and ends with "Executed.".
        session.click_until(main_window, START_BUTTON, "^Join - ")
        done = session.wait_window("^Join$", timeout=120)
        session.key(done, "Return")
        time.sleep(0.5)
        check(results, "the join rebuilt the file byte for byte",
              os.path.exists(joined) and sha256(joined) == expected)

        # The installed program writes nothing of its own for the user: the system's entry
        # and type serve, and nothing claims other files.
        written = []
        for folder, _, files in os.walk(session.env["XDG_DATA_HOME"]):
            written += [os.path.join(folder, name) for name in files]
        check(results, "no registration of the user's beside the system's (found %s)" % written,
              not any("applications" in path or "/mime/" in path for path in written) and
              not os.path.exists(os.path.join(session.env["XDG_CONFIG_HOME"], "mimeapps.list")))
    finally:
        session.close()
    print("%d passed, %d failed" % (results.count(True), results.count(False)))
    return 0 if all(results) else 1


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
