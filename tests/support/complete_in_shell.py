#!/usr/bin/env python3
"""Completes a command line in a real interactive shell, as a person pressing Tab would.

    complete_in_shell.py bash|zsh COMPLETION_FILE WORKDIR LINE

Starts the shell on a pseudo-terminal with nothing of the user's configuration, loads
COMPLETION_FILE the way the shell's completion system would find it (bash through
bash-completion, zsh from a folder of $fpath), types LINE and a Tab in WORKDIR, then makes the
shell echo the edited line. Prints what the terminal showed after the Tab, control sequences
removed, ending with a line "LINE=<the edited line>". Exit 0 when the shell answered.
"""

import os
import pty
import re
import select
import shutil
import struct
import sys
import tempfile
import termios
import fcntl
import time

PROMPT = "READY> "
CONTROL = re.compile(r"\x1b(\[[0-9;?]*[ -/]*[@-~]|\][^\x07]*\x07|[()][0-9A-Za-z]|[=>78])|[\x07\r]")


def shell_command(shell, completion, workdir, home):
    if shell == "bash":
        rc = os.path.join(home, "bashrc")
        with open(rc, "w") as f:
            f.write("set -o emacs\n"
                    "PS1='%s'\n"
                    "source /usr/share/bash-completion/bash_completion\n"
                    "source '%s'\n"
                    "bind 'set show-all-if-ambiguous on'\n"
                    "bind 'set completion-query-items 10000'\n"
                    "bind 'set page-completions off'\n"
                    "bind 'set completion-display-width 0'\n"
                    "bind 'set bell-style none'\n"
                    "bind 'set enable-bracketed-paste off'\n"
                    "cd '%s'\n" % (PROMPT, completion, workdir))
        return ["bash", "--noprofile", "--rcfile", rc, "-i"], {}
    functions = os.path.join(home, "functions")
    os.makedirs(functions)
    shutil.copy(completion, os.path.join(functions, "_tessaloom-cli"))
    with open(os.path.join(home, ".zshrc"), "w") as f:
        f.write("bindkey -e\n"
                "unsetopt beep\n"
                "PS1='%s'\n"
                "fpath=('%s' $fpath)\n"
                "autoload -Uz compinit && compinit -u -D\n"
                "zstyle ':completion:*' list-grouped false\n"
                "LISTMAX=0\n"
                "cd '%s'\n" % (PROMPT, functions, workdir))
    return ["zsh", "-i"], {"ZDOTDIR": home}


def read_until(fd, done, timeout):
    """Reads until done(text) holds, or the output rests for a moment when done is None."""
    text = ""
    end = time.time() + timeout
    while time.time() < end:
        ready, _, _ = select.select([fd], [], [], 0.4)
        if not ready:
            if done is None and text:
                break
            continue
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        text += chunk.decode("utf-8", "replace")
        if done is not None and done(text):
            break
    return text


def main():
    shell, completion, workdir, line = sys.argv[1:5]
    home = tempfile.mkdtemp(prefix="complete-in-shell-")
    try:
        argv, extra = shell_command(shell, os.path.abspath(completion), workdir, home)
        env = {"HOME": home, "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "dumb",
               "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        env.update(extra)
        pid, fd = pty.fork()
        if pid == 0:
            os.execvpe(argv[0], argv, env)
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 200, 0, 0))
        read_until(fd, lambda t: PROMPT in t, 20)
        read_until(fd, None, 1)
        os.write(fd, (line + "\t").encode())
        shown = read_until(fd, None, 10)
        # Back to the start of the edited line and make the shell print it.
        os.write(fd, b"\x01echo LINE=\r")
        shown += read_until(fd, lambda t: re.search(r"\nLINE=[^\r\n]*\r?\n", t), 10)
        os.write(fd, b"exit\r")
        read_until(fd, None, 2)
        os.close(fd)
        os.waitpid(pid, 0)
        print(CONTROL.sub("", shown))
        return 0 if "\nLINE=" in CONTROL.sub("", shown) else 1
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
