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

    def start_display(self):
        # Xvfb picks a free display itself and says which (-displayfd): stale lock files of
        # servers that were killed cannot get in the way.
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                      "1024x768x24", "-nolisten", "tcp"],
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
        return self.wait_window("^Tessaloom$")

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


def join_test(build_dir):
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print("SKIP: %s is not installed" % tool)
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


def screenshots(build_dir, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    out = lambda name: os.path.join(out_dir, name)
    session = Session(build_dir)
    try:
        session.start_display()
        session.start_window_manager()
        session.settings(UseStandartTempPath=0, BufferSize=4, Check=1)
        work, descriptor, _, _ = make_set(session, 400, piece="100M")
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
    if len(sys.argv) >= 4 and sys.argv[1] == "screenshots":
        sys.exit(screenshots(sys.argv[2], sys.argv[3]))
    print(__doc__)
    sys.exit(2)
