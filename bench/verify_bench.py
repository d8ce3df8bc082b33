#!/usr/bin/env python3
"""Times tessaloom-cli verify on a large set beside sha256sum and a CRC-32 of the same bytes.

Run by hand after a build (never by CI):
    python3 bench/verify_bench.py [--cli build/cli/tessaloom-cli] [--size-mib 1024]
        [--pairs 9] [--work DIR]

One source is split once with --checksum --hashes; a second descriptor beside hard links to
the same pieces has no hash list, so both sets read the same cached pages. Each comparison
runs its two commands in turn, A B A B ..., and reports the median of the ratios of the
pairs, which a busy shared machine disturbs far less than the ratio of two medians:
  verify with the hash list  /  sha256sum of the pieces
  verify without it          /  tessaloom-cli crc32 of the pieces
  verify without it          /  cksum -a crc32b of the pieces (coreutils 9.6 and later)
  split --hashes             /  split (what reading the pieces back costs a split)
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from split_join_bench import add_common_arguments, clean, prepare, run  # noqa: E402


def supports_crc32b():
    probe = subprocess.run(["cksum", "-a", "crc32b", "/dev/null"], capture_output=True)
    return probe.returncode == 0


def main():
    parser = argparse.ArgumentParser()
    add_common_arguments(parser)
    parser.add_argument("--pairs", type=int, default=9)
    args = parser.parse_args()
    cli, work, env, source = prepare(args)

    hashed = os.path.join(work, "hashed")
    run([cli, "split", "--direct", "--checksum", "--hashes", "--size", "100M", source, hashed],
        env)
    pieces = sorted((n for n in os.listdir(hashed) if re.search(r"\.[0-9]+_*$", n)),
                    key=lambda n: int(n.rsplit(".", 1)[1].rstrip("_")))
    plain = os.path.join(work, "plain")
    os.makedirs(plain)
    for name in pieces + ["sourcebin.qvx"]:
        os.link(os.path.join(hashed, name), os.path.join(plain, name))
    paths = [os.path.join(hashed, n) for n in pieces]

    comparisons = [
        ("verify, hash list / sha256sum",
         [cli, "verify", os.path.join(hashed, "sourcebin.qvx")], ["sha256sum"] + paths),
        ("verify, CRC-32 / tessaloom-cli crc32",
         [cli, "verify", os.path.join(plain, "sourcebin.qvx")], [cli, "crc32"] + paths),
    ]
    if supports_crc32b():
        comparisons.append(("verify, CRC-32 / cksum -a crc32b",
                            [cli, "verify", os.path.join(plain, "sourcebin.qvx")],
                            ["cksum", "-a", "crc32b"] + paths))
    else:
        print("cksum here has no crc32b (coreutils before 9.6): that comparison is left out")

    def split(with_hashes):
        out = os.path.join(work, "split-out")
        clean(out)
        return [cli, "split", "--direct", "--checksum", "--size", "100M"] + \
            (["--hashes"] if with_hashes else []) + [source, out]

    print(f"\n{args.size_mib} MiB in {len(pieces)} pieces, {args.pairs} pairs, seconds")
    print(f"  {'comparison':40s} {'A median':>9s} {'B median':>9s} {'median A/B':>11s}")
    for name, a, b in comparisons + [("split --hashes / split", None, None)]:
        first = (lambda: split(True)) if a is None else (lambda a=a: a)
        second = (lambda: split(False)) if b is None else (lambda b=b: b)
        run(first(), env)  # warm-up: both read from the page cache from here on
        run(second(), env)
        times_a, times_b = [], []
        for _ in range(args.pairs):
            times_a.append(run(first(), env)[0])
            times_b.append(run(second(), env)[0])
        ratios = [x / y for x, y in zip(times_a, times_b)]
        print(f"  {name:40s} {statistics.median(times_a):9.3f} "
              f"{statistics.median(times_b):9.3f} {statistics.median(ratios):11.2f}")
    clean(os.path.join(work, "split-out"))
    if not args.work:
        clean(work)
    else:
        for folder in (hashed, plain):
            shutil.rmtree(folder, ignore_errors=True)
        os.remove(source)


if __name__ == "__main__":
    main()
