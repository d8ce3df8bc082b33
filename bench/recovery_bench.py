#!/usr/bin/env python3
"""Times making recovery data and repairing from it beside Debian's par2, and a split with
recovery data beside a plain split.

Run by hand after a build (never by CI):
    python3 bench/recovery_bench.py [--cli build/cli/tessaloom-cli]
        [--tool build/bench/recovery_tool] [--size-mib 1024] [--pairs 7] [--work DIR]

The source is cut into 100 MiB pieces once. Each comparison runs its two commands in turn,
A B A B ..., and reports the median of the ratios of the pairs:
  create: recovery_tool create (1 MiB blocks, 10 % of them)  /  par2 create, same size and count
  repair: tessaloom-cli repair, one 100 MiB piece deleted     /  par2 repair of the same files
  split:  tessaloom-cli split --recovery 10                   /  tessaloom-cli split
Both programs use both cores: par2 its default threads, ours one thread per processor.
"""
import argparse
import hashlib
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from split_join_bench import MIB, add_common_arguments, clean, prepare, run  # noqa: E402

BLOCK = MIB


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        while chunk := f.read(1 << 24):
            h.update(chunk)
    return h.hexdigest()


def remove_outputs(folder, stem):
    for name in os.listdir(folder):
        if name.startswith(stem + ".") and name.endswith(".par2"):
            os.remove(os.path.join(folder, name))


def pairs_of(count, first, second, before=lambda: None):
    """A B A B ...: returns (median s of A, of B, median pair ratio)."""
    a, b, ratios = [], [], []
    for _ in range(count):
        before()
        seconds_a, _ = first()
        before()
        seconds_b, _ = second()
        a.append(seconds_a)
        b.append(seconds_b)
        ratios.append(seconds_a / seconds_b)
        print(f"    pair: {seconds_a:7.2f} s  {seconds_b:7.2f} s", flush=True)
    return statistics.median(a), statistics.median(b), statistics.median(ratios)


def main():
    parser = argparse.ArgumentParser()
    add_common_arguments(parser)
    parser.add_argument("--tool", default=os.path.join(os.path.dirname(__file__), "..", "build",
                                                       "bench", "recovery_tool"))
    parser.add_argument("--pairs", type=int, default=7)
    parser.add_argument("--only", default="create,repair,split",
                        help="the comparisons to run, of create, repair and split")
    args = parser.parse_args()
    only = args.only.split(",")
    cli, work, env, source = prepare(args)
    tool = os.path.abspath(args.tool)

    folder = os.path.join(work, "set")
    clean(folder)
    run([cli, "split", "--direct", "--size", "100M", source, folder], env)
    pieces = sorted((n for n in os.listdir(folder) if not n.endswith(".qvx")),
                    key=lambda n: int(n.rsplit(".", 1)[1].rstrip("_")))
    blocks = sum((os.path.getsize(os.path.join(folder, n)) + BLOCK - 1) // BLOCK for n in pieces)
    count = (blocks * 10 + 99) // 100
    print(f"{args.size_mib} MiB in {len(pieces)} pieces, {blocks} blocks of {BLOCK} bytes, "
          f"{count} recovery blocks, {args.pairs} pairs")
    rows = []

    ours = [tool, "create", folder + "/", "ours", str(BLOCK), str(count)] + pieces
    theirs = ["par2", "create", "-q", f"-s{BLOCK}", f"-c{count}", "theirs.par2"] + pieces

    def par2_create():
        cwd = os.getcwd()
        os.chdir(folder)
        try:
            return run(theirs, env)
        finally:
            os.chdir(cwd)

    def clear():
        remove_outputs(folder, "ours")
        remove_outputs(folder, "theirs")
    if "create" in only:
        print("create")
        rows.append(("create / par2 create",) + pairs_of(args.pairs, lambda: run(ours, env),
                                                         par2_create, clear))
    clear()
    # Both repair from the same recovery files, par2's own, with the same piece gone.
    par2_create()
    lost = os.path.join(folder, pieces[len(pieces) // 2])
    expected = digest(lost)

    def lose():
        if os.path.exists(lost):
            os.remove(lost)
    index = os.path.join(folder, "theirs.par2")
    if "repair" in only:
        print("repair")
        rows.append(("repair / par2 repair",) + pairs_of(
            args.pairs, lambda: run([cli, "repair", index], env),
            lambda: run(["par2", "repair", "-q", index], env), lose))
        if digest(lost) != expected:
            raise RuntimeError("the repaired piece differs")
    clear()

    out = os.path.join(work, "split-out")
    if "split" in only:
        print("split")
        rows.append(("split --recovery 10 / split",) + pairs_of(
            args.pairs,
            lambda: run([cli, "split", "--direct", "--size", "100M", "--recovery", "10", source,
                         out], env),
            lambda: run([cli, "split", "--direct", "--size", "100M", source, out], env),
            lambda: clean(out)))

    print(f"\n  {'comparison':30s} {'A median':>9s} {'B median':>9s} {'median A/B':>11s}")
    for name, a, b, ratio in rows:
        print(f"  {name:30s} {a:9.2f} {b:9.2f} {ratio:11.3f}")
    clean(out)


if __name__ == "__main__":
    main()
