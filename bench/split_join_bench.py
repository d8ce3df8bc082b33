#!/usr/bin/env python3
"""Times tessaloom-cli split and join on a large file beside split -b, cat and cp.

Run by hand after a build (never by CI):
    python3 bench/split_join_bench.py [--cli build/cli/tessaloom-cli] [--size-mib 1024]
        [--rounds 5] [--work DIR] [--memory-sizes-mib 1024,4096]

The source file is made once with random bytes and read once so that it sits in the page
cache; every timed command then reads from memory and writes to the same filesystem. On a
virtual machine the disk's writeback makes times jump; a tmpfs work folder (as root:
mount -t tmpfs -o size=12g tmpfs /mnt/bench, then --work /mnt/bench) measures the programs
rather than the disk. Prints the
median and the fastest run of each command, the ratios the targets are stated in (of medians,
and of fastest runs), and the peak resident memory of split for each source size (from wait4's
ru_maxrss).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run(argv, env=None, cwd=None):
    """Runs argv and returns (seconds, peak RSS in KiB)."""
    # Earlier writes are flushed first, so no command pays for another's writeback.
    os.sync()
    start = time.perf_counter()
    proc = subprocess.Popen(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read().decode(errors="replace")
    if proc.returncode != 0:
        sys.exit(f"{' '.join(argv)} failed ({proc.returncode}): {err}")
    return seconds, usage.ru_maxrss


def make_source(path, mib):
    chunk = os.urandom(1 << 20)
    with open(path, "wb") as out:
        for i in range(mib):
            out.write(chunk[i % 7:] + chunk[:i % 7])
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass


def clean(path):
    shutil.rmtree(path, ignore_errors=True)


def add_common_arguments(parser):
    """--cli, --size-mib and --work, which every benchmark here takes."""
    parser.add_argument("--cli", default=os.path.join(os.path.dirname(__file__), "..", "build",
                                                      "cli", "tessaloom-cli"))
    parser.add_argument("--size-mib", type=int, default=1024)
    parser.add_argument("--work", default=None)


def prepare(args):
    """Returns the program, the work folder, an environment whose settings and temporary files
    live in that folder, and the source file, made there and cached."""
    cli = os.path.abspath(args.cli)
    work = args.work or tempfile.mkdtemp(prefix="tessaloom-bench-", dir=os.getcwd())
    os.makedirs(work, exist_ok=True)
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    env["TMPDIR"] = os.path.join(work, "tmp")  # same filesystem as the destination
    os.makedirs(env["TMPDIR"], exist_ok=True)
    source = os.path.join(work, "source.bin")
    make_source(source, args.size_mib)
    return cli, work, env, source


def main():
    parser = argparse.ArgumentParser()
    add_common_arguments(parser)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--memory-sizes-mib", default="1024,4096")
    args = parser.parse_args()
    cli, work, env, source = prepare(args)
    piece = "100M"

    # Sets to join: one without and one with a checksum.
    run([cli, "split", "--direct", "--size", piece, source, os.path.join(work, "set")], env)
    run([cli, "split", "--direct", "--checksum", "--size", piece, source,
         os.path.join(work, "setc")], env)

    def pieces(folder):
        """The pieces of a set in join order (.1__, .2__, ... .10_), as cat is given them."""
        names = [n for n in os.listdir(os.path.join(work, folder)) if not n.endswith(".qvx")]
        names.sort(key=lambda n: int(n.rsplit(".", 1)[1].rstrip("_")))
        return " ".join(f'"{os.path.join(work, folder, n)}"' for n in names)

    set_pieces = pieces("set")
    outputs = []

    def out(name):
        path = os.path.join(work, name)
        clean(path)
        os.makedirs(path)
        outputs.append(path)
        return path

    cases = {
        "split -b": lambda: ["split", "-b", piece, source, out("gnu") + "/x"],
        "cat": lambda: ["sh", "-c", f'cat {set_pieces} > "{out("cat")}/joined"'],
        "cp": lambda: ["cp", source, out("cp") + "/copy"],
        "split": lambda: [cli, "split", "--direct", "--size", piece, source, out("s1")],
        "split --checksum": lambda: [cli, "split", "--direct", "--checksum", "--size", piece,
                                     source, out("s2")],
        "split via temp": lambda: [cli, "split", "--via-temp", "--size", piece, source,
                                   out("s3")],
        "join": lambda: [cli, "join", "--direct", os.path.join(work, "set", "sourcebin.qvx"),
                         out("j1")],
        "join --checksum": lambda: [cli, "join", "--direct",
                                    os.path.join(work, "setc", "sourcebin.qvx"), out("j2")],
        "join via temp": lambda: [cli, "join", "--via-temp",
                                  os.path.join(work, "set", "sourcebin.qvx"), out("j3")],
        # The same split with a terminal on stderr, so the progress line is drawn.
        "split on a terminal": lambda: ["script", "-qec",
                                        f'"{cli}" split --direct --size {piece} "{source}" '
                                        f'"{out("s4")}"', "/dev/null"],
    }
    times = {name: [] for name in cases}
    for _ in range(args.rounds):
        for name, argv in cases.items():
            command = argv()  # makes that command's output folder afresh
            seconds, _ = run(command, env)
            times[name].append(seconds)
            while outputs:  # keeps a tmpfs work folder small
                clean(outputs.pop())
    median = {name: statistics.median(values) for name, values in times.items()}
    # On a virtual machine whose host takes freed memory back, some runs pay for the host
    # faulting pages in again; the fastest run of each command shows the programs themselves.
    best = {name: min(values) for name, values in times.items()}

    print(f"\n{args.size_mib} MiB source, {args.rounds} rounds, seconds")
    print(f"  {'command':22s} {'median':>7s} {'best':>7s}")
    for name in cases:
        print(f"  {name:22s} {median[name]:7.3f} {best[name]:7.3f}")

    def ratios_of(m):
        return [
            ("split / split -b", m["split"] / m["split -b"], 0.8),
            ("split --checksum / split -b", m["split --checksum"] / m["split -b"], 1.1),
            ("join / cat", m["join"] / m["cat"], 0.8),
            ("join --checksum / cat", m["join --checksum"] / m["cat"], 1.1),
            ("split via temp / split", m["split via temp"] / m["split"], 1.1),
            ("join via temp / join", m["join via temp"] / m["join"], 1.1),
            ("split on a terminal / split", m["split on a terminal"] / m["split"], None),
            ("join / cp", m["join"] / m["cp"], None),
            ("join --checksum / cp", m["join --checksum"] / m["cp"], None),
        ]

    print("\nratio                             medians    best  target")
    for (name, value, target), (_, fastest, _) in zip(ratios_of(median), ratios_of(best)):
        verdict = "" if target is None else ("ok" if value <= target else "MISSED")
        limit = "" if target is None else f"<= {target}"
        print(f"  {name:30s} {value:7.2f} {fastest:7.2f}  {limit:8s} {verdict}")

    for folder in ("set", "setc"):
        clean(os.path.join(work, folder))
    os.remove(source)
    print("\npeak resident memory of split --checksum --direct")
    for mib in [int(x) for x in args.memory_sizes_mib.split(",") if x]:
        path = os.path.join(work, f"mem{mib}.bin")
        make_source(path, mib)
        _, rss = run([cli, "split", "--direct", "--checksum", "--size", "1G", path, out("mem")], env)
        os.remove(path)
        clean(outputs.pop())
        print(f"  {mib:6d} MiB source: {rss / 1024:7.1f} MiB")
    if not args.work:
        clean(work)


if __name__ == "__main__":
    main()
