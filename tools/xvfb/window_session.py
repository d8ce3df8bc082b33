#!/usr/bin/env python3
"""Runs the real Tessaloom window under Xvfb and drives it with xdotool, as a person would.

    window_session.py join-test BUILD_DIR
        Splits a file with tessaloom-cli, starts `tessaloom DESCRIPTOR`, clicks Start, lets the
        progress window run, answers "Executed." and compares the joined file byte for byte.
        Exit 0 when it matches, 1 when not; prints "1 passed, 0 failed" or the reverse.
        Skips (exit 0, saying so) where Xvfb or xdotool is missing.

    window_session.py screenshots BUILD_DIR OUT_DIR
        Takes the README's pictures: the main window in split and join mode, the options
        dialog, the progress window in the middle of a copy, a message box, and the main
        window in all twelve languages on one sheet (needs ImageMagick's import and montage).

    window_session.py placement-restart BUILD_DIR
        Starts the window under openbox, moves it with xdotool, closes it with its Exit button
        and starts it again: it must come back where it was left, as the settings file says.
        Runs under CTest; skips where Xvfb, xdotool or openbox is missing.

    window_session.py keyboard-split BUILD_DIR
        Splits a file with the keyboard alone (xdotool key presses under openbox): Tab to the
        "..." buttons, the file and folder typed into their dialogs, the piece size from the
        list with the arrow keys, the options by their Alt keys, Return to start and to close
        "Executed."; then checks the pieces, the descriptor and the batch file. Runs under
        CTest; skips where Xvfb, xdotool or openbox is missing.

    window_session.py replace-set BUILD_DIR OUT_DIR [LANGUAGE...]
        Splits a file with tessaloom-cli, then clicks Start in the window to split it again
        into the same folder: takes the one question about the earlier set (and, answered No,
        checks that no file changed), then a split that meets a file put in its way while it
        runs: the question about that file with "Yes to all", answered Yes to all, which must
        answer the next such file too. A picture per language number (200 English unless
        given) as replace-set-N.png and file-in-the-way-N.png in OUT_DIR.

    window_session.py wayland-drag BUILD_DIR [SCREENSHOT]
        Runs the window natively on Wayland: weston with its X11 backend inside Xvfb, the
        program with QT_QPA_PLATFORM=wayland. Drags the title bar with xdotool and checks on
        screenshots that the window went with the cursor, and that the program printed no
        warning about window opacity. SCREENSHOT keeps the screen after the drag. Runs under
        CTest; skips where Xvfb, xdotool, weston or ImageMagick is missing.

Everything happens in a fresh temporary HOME, so the user's settings are never touched.
"""

import hashlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The main window's client layout: where Start and "More options" sit, from its top-left.
START_BUTTON = (78, 340)
OPTIONS_LABEL = (205, 208)
INFO_BUTTON = (219, 341)
EXIT_BUTTON = (323, 340)


class Session:
    def __init__(self, build_dir):
        self.build = os.path.abspath(build_dir)
        self.root = tempfile.mkdtemp(prefix="tessaloom-xvfb-")
        self.env = dict(os.environ)
        for name, sub in [("HOME", "home"), ("XDG_CONFIG_HOME", "home/.config"),
                          ("XDG_DATA_HOME", "home/.local/share"), ("TMPDIR", "tmp"),
                          ("XDG_RUNTIME_DIR", "run")]:
            path = os.path.join(self.root, sub)
            os.makedirs(path, mode=0o700, exist_ok=True)
            self.env[name] = path
        self.env.pop("QT_QPA_PLATFORM", None)
        self.display = None
        self.xvfb = None
        self.wm = None
        self.app = None
        self.bus_pid = None
        self.a11y_launcher = None

    def restart_display(self):
        """A fresh screen for the next program: under a window manager a second program's
        first clicks can go astray on a display the first one used."""
        self.stop_app()
        for process in (self.wm, self.xvfb):
            if process:
                process.terminate()  # Xvfb then removes its lock file
                process.wait()
        had_wm = self.wm is not None
        self.wm = self.xvfb = None
        self.start_display()
        if had_wm:
            self.start_window_manager()

    def start_window_manager(self):
        """Title bars for the pictures: the dialogs' captions are part of what they show."""
        if shutil.which("openbox"):
            self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            time.sleep(1.0)

    def start_display(self, screen="1024x768x24"):
        # Xvfb picks a free display itself and says which (-displayfd): stale lock files of
        # servers that were killed cannot get in the way.
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                      screen, "-nolisten", "tcp"],
                                     pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as stream:
            number = stream.readline().strip()
        if not number:
            raise RuntimeError("no Xvfb display could be started")
        self.display = ":" + number
        self.env["DISPLAY"] = self.display
        for _ in range(50):
            if subprocess.run(["xdotool", "getmouselocation"], env=self.env,
                              capture_output=True).returncode == 0:
                return
            time.sleep(0.1)
        raise RuntimeError("the Xvfb display %s does not answer" % self.display)

    def start_accessibility_bus(self):
        """A private session bus with the desktop's accessibility bus on it, switched on as a
        screen reader switches it on, so that the program publishes its accessible tree."""
        launcher = "/usr/libexec/at-spi-bus-launcher"
        if not os.path.exists(launcher) or not shutil.which("dbus-daemon"):
            raise RuntimeError("at-spi2-core and dbus are needed for the accessibility bus")
        output = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                                 "--print-pid=1"], env=self.env, capture_output=True, text=True,
                                check=True).stdout.split()
        self.env["DBUS_SESSION_BUS_ADDRESS"], self.bus_pid = output[0], int(output[1])
        self.a11y_launcher = subprocess.Popen([launcher, "--launch-immediately"], env=self.env,
                                              stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL)
        for _ in range(50):
            enabled = subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                 "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                 "string:org.a11y.Status", "string:IsEnabled", "variant:boolean:true"],
                env=self.env, capture_output=True)
            if enabled.returncode == 0:
                return
            time.sleep(0.1)
        raise RuntimeError("the accessibility bus did not start")

    def settings(self, **values):
        folder = os.path.join(self.env["XDG_CONFIG_HOME"], "Tessaloom")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "Tessaloom.conf"), "w") as conf:
            conf.write("[General]\n")
            for key, value in values.items():
                conf.write("%s=%s\n" % (key, value))

    def cli(self, *args):
        subprocess.run([os.path.join(self.build, "cli", "tessaloom-cli")] + list(args),
                       env=self.env, check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def start_app(self, *args):
        self.app = subprocess.Popen([os.path.join(self.build, "app", "tessaloom")] + list(args),
                                    env=self.env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        # A sanitized build on a busy machine takes well over 20 s to show its first window.
        return self.wait_window("^Tessaloom$", timeout=60.0)

    def stop_app(self):
        if self.app and self.app.poll() is None:
            self.app.terminate()
            try:
                self.app.wait(5)
            except subprocess.TimeoutExpired:
                self.app.kill()
                self.app.wait()
        self.app = None
        # The next program's window must not be mistaken for this one's on its way out.
        for _ in range(100):
            if not self.xdotool("search", "--onlyvisible", "--name", "^Tessaloom$"):
                break
            time.sleep(0.05)

    def xdotool(self, *args):
        result = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env,
                                capture_output=True, text=True)
        return result.stdout.strip()

    def wait_window(self, name, timeout=20.0, settle=0.4):
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--name", name).split()
            if found:
                time.sleep(settle)  # let it fade in and paint
                return found[-1]
            time.sleep(0.05)
        raise RuntimeError("no window named %r appeared" % name)

    def wait_active(self, window, timeout=10.0):
        """Waits until the window manager has given `window` the focus again (after a dialog
        over it closed), so that the next keys reach it."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.xdotool("getactivewindow") == window:
                time.sleep(0.1)
                return
            time.sleep(0.05)
        raise RuntimeError("window %s never got the focus back" % window)

    def geometry(self, window):
        values = {}
        for line in self.xdotool("getwindowgeometry", "--shell", window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value)
        if "X" not in values:
            raise RuntimeError("window %s is gone" % window)
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def click(self, window, point):
        x, y, _, _ = self.geometry(window)
        self.xdotool("windowactivate", "--sync", window)
        self.xdotool("mousemove", "--sync", x + point[0], y + point[1])
        time.sleep(0.1)
        self.xdotool("click", "1")

    def click_until(self, window, point, name):
        """Clicks `point` until a window called `name` shows: a click that lands while the
        window manager is still settling a new window is lost."""
        for _ in range(5):
            self.click(window, point)
            try:
                return self.wait_window(name, timeout=3.0, settle=0.05)
            except RuntimeError:
                continue
        raise RuntimeError("clicking %s never opened %r" % (point, name))

    def key(self, window, keys):
        self.xdotool("windowactivate", "--sync", window)
        self.xdotool("key", "--window", window, keys)

    def shoot(self, path, window=None):
        """A picture of the whole screen, or of one window with its window manager's frame."""
        command = ["import", "-window", "root", path]
        if window:
            self.geometry(window)  # raises when the window is gone already
            command = ["import", "-frame", "-window", window, path]
        subprocess.run(command, env=self.env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def close(self):
        self.stop_app()
        if self.a11y_launcher:
            self.a11y_launcher.terminate()
            self.a11y_launcher.wait()
        if self.bus_pid:
            try:
                os.kill(self.bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        if self.wm:
            self.wm.kill()
            self.wm.wait()
        if self.xvfb:
            # Terminated, not killed, so that it removes its lock file.
            self.xvfb.terminate()
            self.xvfb.wait()
        shutil.rmtree(self.root, ignore_errors=True)


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as stream:
        for block in iter(lambda: stream.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def make_set(session, size_mb, piece="10M", name="holiday.video.avi"):
    work = os.path.join(session.root, "work")
    os.makedirs(work, exist_ok=True)
    source = os.path.join(work, name)
    with open(source, "wb") as stream:
        stream.write(os.urandom(size_mb * 1024 * 1024))
    session.cli("split", "--size", piece, "--checksum", "--direct", source)
    expected = sha256(source)
    os.rename(source, source + ".original")
    return work, os.path.join(work, name.replace(".", "") + ".qvx"), source, expected


def skipped_without(tools):
    """True, saying so, when one of `tools` is not installed: the run is then skipped."""
    for tool in tools:
        if not shutil.which(tool):
            print("SKIP: %s is not installed" % tool)
            return True
    return False


def report(checks):
    """Prints each (what, ok) check and the totals; the exit status: 0 when all passed."""
    for what, ok in checks:
        print("%s: %s" % ("ok  " if ok else "FAIL", what))
    failed = sum(1 for _, ok in checks if not ok)
    print("%d passed, %d failed" % (len(checks) - failed, failed))
    return 1 if failed else 0


def join_test(build_dir):
    if skipped_without(("Xvfb", "xdotool")):
        return 0
    session = Session(build_dir)
    try:
        session.start_display()
        # A small buffer makes the copy long enough to watch the progress window.
        session.settings(UseStandartTempPath=0, BufferSize=4)
        _, descriptor, joined, expected = make_set(session, 60)
        main = session.start_app(descriptor)
        session.click_until(main, START_BUTTON, "^Join - ")
        done = session.wait_window("^Join$", timeout=120)
        session.key(done, "Return")
        time.sleep(0.3)
        ok = os.path.exists(joined) and sha256(joined) == expected
        print("joined file %s" % ("matches the original" if ok else "DIFFERS from the original"))
        print("1 passed, 0 failed" if ok else "0 passed, 1 failed")
        return 0 if ok else 1
    finally:
        session.close()


def keyboard_split(build_dir):
    """A whole split with the keyboard alone, as a person who does not use a mouse does it."""
    if skipped_without(("Xvfb", "xdotool", "openbox")):
        return 0
    session = Session(build_dir)
    try:
        session.start_display()
        session.start_window_manager()  # focus goes where a desktop puts it
        session.settings(UseStandartTempPath=0)
        work = os.path.join(session.root, "work")
        target = os.path.join(session.root, "pieces")
        os.makedirs(work)
        os.makedirs(target)
        source = os.path.join(work, "holiday.video.avi")
        with open(source, "wb") as stream:
            stream.write(os.urandom(5 * 1024 * 1024 + 123))
        expected = sha256(source)

        def press(what, *keys):
            print("  %-58s %s" % (what, " ".join(keys)))
            for key in keys:
                session.xdotool("key", key)
                time.sleep(0.12)
            time.sleep(0.3)

        def type_text(what, text):
            print("  %-58s type %s" % (what, text))
            session.xdotool("type", "--delay", "20", text)
            time.sleep(0.3)

        main = session.start_app()
        print("The window opens with the focus on Split.")
        press("Tab to the first ... (Choose a file), Space opens it", *["Tab"] * 11, "space")
        session.wait_window("^Open$", timeout=10)
        type_text("the open dialog: the file's path", source)
        press("Return chooses it", "Return")
        session.wait_active(main)
        press("Tab to the second ... (Choose a directory), Space", "Tab", "space")
        session.wait_window("^Choose a directory$", timeout=10)
        type_text("the folder dialog: the folder's path", target)
        press("Return chooses it", "Return")
        session.wait_active(main)
        press("Shift+Tab back to the piece size list", *["shift+Tab"] * 10)
        press("Down five times: User defined 1", *["Down"] * 5)
        press("Tab to the size field, Ctrl+A", "Tab", "ctrl+a")
        type_text("one MiB a piece", "1048576")
        press("Alt+O: Compare checksum, Alt+B: Create batch-file", "alt+o", "alt+b")
        press("Return: Start", "Return")
        session.wait_window("^Split$", timeout=60)
        press('"Executed." shows; Return closes it', "Return")
        session.geometry(main)  # the main window is still there

        pieces = sorted(name for name in os.listdir(target) if name.startswith("holidayvideoavi."))
        print("Written to %s: %s" % (target, ", ".join(pieces)))
        numbered = [name for name in pieces if name[-3:] not in ("qvx", "bat")]
        joined = hashlib.sha256()
        for name in numbered:
            with open(os.path.join(target, name), "rb") as stream:
                joined.update(stream.read())
        cli = os.path.join(session.build, "cli", "tessaloom-cli")
        info = subprocess.run([cli, "info", os.path.join(target, "holidayvideoavi.qvx")],
                              env=session.env, capture_output=True, text=True).stdout
        crc = subprocess.run([cli, "crc32", source], env=session.env, capture_output=True,
                             text=True).stdout.split()[0]
        checks = [("6 pieces of at most 1 MiB", len(numbered) == 6 and all(
                      os.path.getsize(os.path.join(target, name)) <= 1048576 for name in numbered)),
                  ("the pieces put together are the file", joined.hexdigest() == expected),
                  ("the descriptor holds the file's CRC-32 " + crc,
                   "Checksum:       %s" % crc in info),
                  ("a batch file", "holidayvideoavi.bat" in pieces)]
        return report(checks)
    finally:
        session.close()


def placement_restart(build_dir):
    """The window's place survives closing the program and starting it again."""
    if skipped_without(("Xvfb", "xdotool", "openbox")):
        return 0
    session = Session(build_dir)
    checks = []
    try:
        session.start_display()
        session.start_window_manager()  # a real window manager places and moves windows
        main = session.start_app()
        x, y, width, height = session.geometry(main)
        print("first start, nothing stored: %dx%d at %d,%d" % (width, height, x, y))
        checks.append(("the first start is centred on the 1024x768 screen",
                       abs(x - (1024 - width) // 2) <= 1 and abs(y - (768 - height) // 2) <= 1))
        wanted = (37, 51)
        session.xdotool("windowmove", "--sync", main, *wanted)
        time.sleep(0.3)
        moved = session.geometry(main)[:2]
        print("moved with xdotool to %d,%d" % moved)
        session.click(main, EXIT_BUTTON)
        session.app.wait(10)
        conf = open(os.path.join(session.env["XDG_CONFIG_HOME"], "Tessaloom",
                                 "Tessaloom.conf")).read()
        stored = [line for line in conf.splitlines() if line.startswith("MainForm")]
        print("closed with Exit; stored: %s" % ", ".join(stored))
        checks.append(("the position is stored",
                       "MainFormLeft=%d" % moved[0] in stored and
                       "MainFormTop=%d" % moved[1] in stored))
        main = session.start_app()
        again = session.geometry(main)[:2]
        print("second start: at %d,%d" % again)
        checks.append(("the second start is where the first was left", again == moved))
        return report(checks)
    finally:
        session.close()


# The main window's side borders in its default colour scheme: nothing else on weston's
# screen has this colour.
SIDE_BORDER = bytes((0, 73, 231))


def side_border_box(session, path):
    """Screenshot of the whole screen into `path`; the bounding box (left, top, right, bottom)
    of the pixels in the side borders' colour, or None."""
    session.shoot(path)
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    width = int(subprocess.run(["identify", "-format", "%w", path], check=True,
                               capture_output=True, text=True).stdout)
    xs, ys = [], []
    start = raw.find(SIDE_BORDER)
    while start >= 0:
        if start % 3 == 0:
            xs.append(start // 3 % width)
            ys.append(start // 3 // width)
        start = raw.find(SIDE_BORDER, start + 1)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def settled_box(session, path, timeout=10.0):
    """The side borders' box once two screenshots in a row agree on it, or None."""
    deadline = time.time() + timeout
    last = side_border_box(session, path)
    while time.time() < deadline:
        time.sleep(0.3)
        box = side_border_box(session, path)
        if box and box == last:
            return box
        last = box
    return None


def wayland_drag(build_dir, keep=None):
    if skipped_without(("Xvfb", "xdotool", "weston", "import", "convert")):
        return 0
    session = Session(build_dir)
    weston = None
    try:
        # The screen is larger than weston's window, so that the pointer can enter it from
        # outside: weston's X11 backend moves its cursor by the difference between motion
        # events and learns the start only from the pointer entering its window.
        session.start_display("1280x1024x24")
        socket = "tessaloom-wayland"
        weston = subprocess.Popen(["weston", "--backend=x11-backend.so", "--socket=" + socket,
                                   "--width=1024", "--height=768", "--idle-time=0"],
                                  env=session.env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        path = os.path.join(session.env["XDG_RUNTIME_DIR"], socket)
        for _ in range(100):
            if os.path.exists(path) or weston.poll() is not None:
                break
            time.sleep(0.1)
        if not os.path.exists(path):
            print("FAIL: weston did not start")
            return 1
        time.sleep(1.0)  # its shell draws the background and the panel
        session.xdotool("mousemove", 1200, 1000)
        time.sleep(0.2)
        session.xdotool("mousemove", 900, 700)
        env = dict(session.env, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=socket)
        log = os.path.join(session.root, "stderr.txt")
        shot = os.path.join(session.root, "screen.png")
        with open(log, "w") as stderr:
            session.app = subprocess.Popen([os.path.join(session.build, "app", "tessaloom")],
                                           env=env, stdout=subprocess.DEVNULL, stderr=stderr)
        before = settled_box(session, shot, timeout=30.0)
        if not before:
            print("FAIL: the window never showed on weston")
            return 1
        # The box begins within the title bar (its artwork holds the colour too): a few rows
        # lower, clear of the caption buttons at the bar's right end.
        grab = (before[0] + 150, before[1] + 4)
        way = (140, 90)
        session.xdotool("mousemove", grab[0], grab[1])
        time.sleep(0.3)
        session.xdotool("mousedown", "1")
        time.sleep(0.3)
        for step in range(1, 11):
            session.xdotool("mousemove", grab[0] + way[0] * step // 10,
                            grab[1] + way[1] * step // 10)
            time.sleep(0.05)
        time.sleep(0.3)
        session.xdotool("mouseup", "1")
        after = settled_box(session, shot, timeout=30.0)
        if keep:
            shutil.copyfile(shot, keep)
        session.stop_app()
        with open(log) as stream:
            warnings = [line.strip() for line in stream if "opacity" in line.lower()]

        checks = []
        moved = after and (after[0] - before[0], after[1] - before[1])
        checks.append(("the title bar's drag moved the window by %s (it moved by %s: %s, then %s)"
                       % (way, moved, before, after), moved == way))
        checks.append(("no warning about window opacity (%d printed%s)" %
                       (len(warnings), ": " + warnings[0] if warnings else ""), not warnings))
        failed = 0
        for what, ok in checks:
            print("%s: %s" % ("ok" if ok else "FAIL", what))
            failed += not ok
        print("%d passed, %d failed" % (len(checks) - failed, failed))
        return 1 if failed else 0
    finally:
        session.stop_app()
        if weston:
            weston.terminate()
            weston.wait()
        session.close()


def folder_state(folder):
    """Each file in `folder` with its size, mtime and inode: what a No must leave alone."""
    state = {}
    for name in sorted(os.listdir(folder)):
        info = os.stat(os.path.join(folder, name))
        state[name] = (info.st_size, info.st_mtime_ns, info.st_ino)
    return state


def replace_set(build_dir, out_dir, numbers):
    if skipped_without(("Xvfb", "xdotool", "import")):
        return 0
    os.makedirs(out_dir, exist_ok=True)
    checks = []
    session = Session(build_dir)
    try:
        session.start_display()
        session.start_window_manager()
        for number in numbers:
            work = os.path.join(session.root, "work-%d" % number)
            os.makedirs(work)
            source = os.path.join(work, "big.bin")
            with open(source, "wb") as stream:
                stream.write(os.urandom(11 * 1024 * 1024))
            session.cli("split", "--size", "1M", "--direct", source)
            before = folder_state(work)
            session.settings(Language=number, UseStandartTempPath=0, Media=5, User1=1048576)
            session.start_app(source)
            time.sleep(1.0)  # a right-to-left language builds its window anew once shown
            main = session.wait_window("^Tessaloom$")
            # Arabic and Persian mirror the window: Start sits where Exit sits otherwise.
            start = START_BUTTON
            if number in (700, 1200):
                start = (session.geometry(main)[2] - START_BUTTON[0], START_BUTTON[1])
            question = session.click_until(main, start, "^bigbin.qvx$")
            time.sleep(0.5)
            session.shoot(os.path.join(out_dir, "replace-set-%d.png" % number))
            session.key(question, "Escape")
            time.sleep(1.0)
            session.xdotool("key", "Return")  # "Canceled by user!", which has the focus
            checks.append(("%d: No leaves the 12 files as they were" % number,
                           len(before) == 13 and folder_state(work) == before))  # and big.bin
            session.stop_app()

            # A split that meets files another program put where pieces 150 and 151 go, once it
            # has begun: the question about the first offers Yes to all. The pieces are many and
            # small, so that the copy, in the kernel and fast, is still far from them when
            # piece 1 shows.
            for name in os.listdir(work):
                os.remove(os.path.join(work, name))
            with open(source, "wb") as stream:
                stream.write(os.urandom(200 * 1024 * 1024))
            session.settings(Language=number, UseStandartTempPath=0, Media=5, User1=1048576)
            session.start_app(source)
            time.sleep(1.0)
            main = session.wait_window("^Tessaloom$")
            first = os.path.join(work, "bigbin.1__")
            for _ in range(5):  # a click while the window manager settles is lost
                session.click(main, start)
                deadline = time.time() + 3
                while not os.path.exists(first) and time.time() < deadline:
                    time.sleep(0.002)
                if os.path.exists(first):
                    break
            # Held still as soon as piece 1 is begun, long before piece 150.
            os.kill(session.app.pid, signal.SIGSTOP)
            for piece in ("bigbin.150", "bigbin.151"):
                with open(os.path.join(work, piece), "wb") as stream:
                    stream.write(b"theirs")
            os.kill(session.app.pid, signal.SIGCONT)
            question = session.wait_window("^bigbin.150$", timeout=120)
            time.sleep(0.5)
            session.shoot(os.path.join(out_dir, "file-in-the-way-%d.png" % number))
            if number == 200:
                session.key(question, "alt+a")  # "Yes to &all"
                done = session.wait_window("^Split$", timeout=120)
                # The progress window may carry the bare word for a moment: "Executed." comes
                # once the descriptor is written.
                deadline = time.time() + 120
                while not os.path.exists(os.path.join(work, "bigbin.qvx")) and time.time() < deadline:
                    time.sleep(0.1)
                done = session.wait_window("^Split$", timeout=120)
                asked_again = bool(session.xdotool("search", "--onlyvisible", "--name",
                                                   "^bigbin.151$"))
                session.key(done, "Return")
                with open(source, "rb") as stream:
                    whole = stream.read()
                names = ["bigbin." + str(i).ljust(3, "_") for i in range(1, 201)]
                present = sorted(os.listdir(work))
                pieces = b"".join(open(os.path.join(work, name), "rb").read()
                                  for name in names if name in present)
                checks.append(("Yes to all replaces pieces 150 and 151, asking once (%d files)"
                               % len(present), not asked_again and pieces == whole))
            else:
                session.key(question, "Escape")
                time.sleep(1.0)
                session.xdotool("key", "Return")
                checks.append(("%d: No keeps the file in the way" % number,
                               open(os.path.join(work, "bigbin.150"), "rb").read() == b"theirs"))
            session.stop_app()
        return report(checks)
    finally:
        session.close()


def screenshots(build_dir, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    out = lambda name: os.path.join(out_dir, name)
    session = Session(build_dir)
    try:
        session.start_display()
        session.start_window_manager()
        session.settings(UseStandartTempPath=0, BufferSize=4, Check=1)
        work, descriptor, _, _ = make_set(session, 1200, piece="300M")
        source = os.path.join(work, "holiday.video.avi.original")

        main = session.start_app(descriptor)
        session.shoot(out("main-join.png"), main)
        # A progress window lives for one piece, a fraction of a second here: hold the program
        # still while the picture is taken.
        progress = session.click_until(main, START_BUTTON, "^Join - File")
        for _ in range(4):
            os.kill(session.app.pid, signal.SIGSTOP)
            try:
                session.shoot(out("progress.png"), progress)
                break
            except RuntimeError:  # that piece was done already: catch the next one
                pass
            finally:
                os.kill(session.app.pid, signal.SIGCONT)
            progress = session.wait_window("^Join - File", timeout=10, settle=0.05)
        done = session.wait_window("^Join$", timeout=300)
        session.shoot(out("message.png"), done)
        session.key(done, "Return")
        session.restart_display()

        main = session.start_app(source)
        session.shoot(out("main-split.png"), main)
        options = session.click_until(main, OPTIONS_LABEL, "^More options$")
        time.sleep(0.3)
        session.shoot(out("options.png"), options)
        session.key(options, "Escape")
        about = session.click_until(main, INFO_BUTTON, "^About")
        time.sleep(4)  # the credits in mid-scroll
        session.shoot(out("about.png"), about)
        session.key(about, "Escape")
        session.restart_display()

        sheet = []
        for number in range(100, 1300, 100):
            session.settings(Language=number)
            main = session.start_app(source)
            path = out("language-%d.png" % number)
            session.shoot(path, main)
            sheet.append(path)
            session.stop_app()
        subprocess.run(["montage"] + sheet + ["-tile", "4x3", "-geometry", "+6+6",
                                              "-background", "#d8d8d8", out("languages.png")],
                       check=True)
        for path in sheet:
            os.remove(path)
        return 0
    finally:
        session.close()


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "join-test":
        sys.exit(join_test(sys.argv[2]))
    if len(sys.argv) >= 3 and sys.argv[1] == "placement-restart":
        sys.exit(placement_restart(sys.argv[2]))
    if len(sys.argv) >= 3 and sys.argv[1] == "keyboard-split":
        sys.exit(keyboard_split(sys.argv[2]))
    if len(sys.argv) >= 3 and sys.argv[1] == "wayland-drag":
        sys.exit(wayland_drag(sys.argv[2], sys.argv[3] if len(sys.argv) >= 4 else None))
    if len(sys.argv) >= 4 and sys.argv[1] == "replace-set":
        sys.exit(replace_set(sys.argv[2], sys.argv[3], [int(n) for n in sys.argv[4:]] or [200]))
    if len(sys.argv) >= 4 and sys.argv[1] == "screenshots":
        sys.exit(screenshots(sys.argv[2], sys.argv[3]))
    print(__doc__)
    sys.exit(2)
