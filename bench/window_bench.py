#!/usr/bin/env python3
"""Times the window against its yardsticks, alternating the two commands of each pair.

Run by hand after a build, on a display (under Xvfb: xvfb-run -a python3 bench/window_bench.py):
    python3 bench/window_bench.py [--build build] [--pairs 9] [--size-mib 1024] [--work DIR]

1. Start-up to the first painted frame: `window_bench first-paint` (the real main window)
   against `minimal_window` (a program linked to Qt Widgets alone that shows one empty window
   of the same size): from starting the process to the moment its first frame has been drawn
   and handed to the display; its exit is not counted. Then the same against `minimal_window text`, a window showing one line
   of text, which pays for loading the fonts as every window with text does.
2. A split through the window (Start clicked, progress window shown; the time from the click
   until "Executed." is drawn on screen, the moment the user learns it is done) against `tessaloom-cli split --direct` of the same
   file with the same piece size (the whole process).

Each pair runs A then B; the figure is the median of the per-pair ratios A / B, beside the
two medians. A tmpfs work folder keeps the disk's writeback out of the split figures.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def output_of(argv, env):
    """What argv prints; the bench stops when it fails."""
    result = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                            text=True)
    if result.returncode != 0:
        sys.exit("%s failed (%d): %s" % (" ".join(argv), result.returncode, result.stderr))
    return result.stdout


def timed(argv, env):
    os.sync()
    start = time.perf_counter()
    out = output_of(argv, env)
    return time.perf_counter() - start, out


def until_first_paint(argv, env):
    """Seconds from starting argv to the first paint it reports (the system's monotonic clock,
    which time.monotonic_ns reads too); the process's exit is waited for but not counted."""
    start = time.monotonic_ns()
    return (int(output_of(argv, env).split()[0]) - start) / 1e9


def clear_pieces(folder, keep):
    for name in os.listdir(folder):
        if name != keep:
            os.remove(os.path.join(folder, name))


def report(title, a_name, b_name, pairs):
    ratios = [a / b for a, b in pairs]
    print("%s\n  %-34s median %.4f s\n  %-34s median %.4f s\n  median of pair ratios %.3f "
          "(min %.3f, max %.3f, %d pairs)\n" % (
              title, a_name, statistics.median(a for a, _ in pairs), b_name,
              statistics.median(b for _, b in pairs), statistics.median(ratios), min(ratios),
              max(ratios), len(pairs)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--pairs", type=int, default=9)
    parser.add_argument("--size-mib", type=int, default=1024)
    parser.add_argument("--piece", default="104857600")
    parser.add_argument("--work", default=None)
    parser.add_argument("--only", choices=["start-up", "split"], default=None)
    args = parser.parse_args()
    bench = os.path.join(args.build, "bench", "window_bench")
    minimal = os.path.join(args.build, "bench", "minimal_window")
    cli = os.path.join(args.build, "cli", "tessaloom-cli")

    root = tempfile.mkdtemp(prefix="tessaloom-window-bench-")
    env = dict(os.environ)
    for name, sub in [("HOME", "home"), ("XDG_CONFIG_HOME", "config"),
                      ("XDG_DATA_HOME", "data"), ("XDG_RUNTIME_DIR", "run")]:
        os.makedirs(os.path.join(root, sub), mode=0o700)
        env[name] = os.path.join(root, sub)
    try:
        yardsticks = [
            ("Start-up to the first painted frame", "minimal Qt Widgets program", [minimal]),
            ("Start-up to the first painted frame, against a window with one line of text",
             "QLabel", [minimal, "text"]),
        ]
        for title, name, yardstick in yardsticks if args.only != "split" else []:
            pairs = [(until_first_paint([bench, "first-paint"], env),
                      until_first_paint(yardstick, env)) for _ in range(args.pairs)]
            report(title, "main window", name, pairs)
        if args.only == "start-up":
            return

        work = tempfile.mkdtemp(prefix="split-", dir=args.work or root)
        source = os.path.join(work, "source.bin")
        with open(source, "wb") as stream:
            for _ in range(args.size_mib):
                stream.write(os.urandom(1 << 20))
        with open(source, "rb") as stream:  # into the page cache
            while stream.read(1 << 24):
                pass
        conf = os.path.join(env["XDG_CONFIG_HOME"], "Tessaloom")
        os.makedirs(conf, exist_ok=True)
        with open(os.path.join(conf, "Tessaloom.conf"), "w") as stream:
            stream.write("[General]\nUseStandartTempPath=0\n")
        pairs = []
        for _ in range(args.pairs):
            clear_pieces(work, "source.bin")
            _, out = timed([bench, "split", source, args.piece], env)
            a = float(out.strip())
            clear_pieces(work, "source.bin")
            b, _ = timed([cli, "split", "--direct", "--size", args.piece, source], env)
            pairs.append((a, b))
        shutil.rmtree(work, ignore_errors=True)  # a tmpfs work folder holds it in memory
        report("Split of %d MiB in pieces of %s bytes" % (args.size_mib, args.piece),
               "through the window", "tessaloom-cli split --direct", pairs)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
