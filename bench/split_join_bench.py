#!/usr/bin/env python3
"""Times tessaloom-cli split and join beside split -b, cat and cp on several filesystems.

Run by hand after a build (never by CI), as root so that it can mount its filesystems:
    python3 bench/split_join_bench.py [--cli build/cli/tessaloom-cli] [--size-mib 1024]
        [--pairs 7] [--work DIR] [--filesystems xfs,btrfs,tmpfs,disk]
        [--pieces 104857600,1457664] [--memory-sizes-mib 1024,4096] [--images DIR]
        [--shared-mib 4096] [--piece-cost-only] [--cases "split,split --hashes,join --checksum"]

The closing table, case | now | goal | met at, gives each goal; its last rows give what each
piece costs beyond its bytes: a join of --shared-mib (4 GiB) in pieces of 10 MiB on XFS and
btrfs, where every piece is shared extents and nothing but the per-piece work takes time, against
`cat` of the pieces (which shares them through copy_file_range), and the joins of floppy-sized
pieces on ext4 (the disk) and tmpfs against `cat`. --piece-cost-only measures those rows alone.
Those rows also give the median pair ratio of processor time (user and system, of each command
and what it waited for), which other work on a shared machine moves far less than wall time.

It makes its own filesystems under the work folder (by default a new folder in the current
one, on the machine's disk): XFS with reflink and btrfs on 4 GiB loop files, and a tmpfs; the
work folder itself stands for the disk. --images puts the loop files elsewhere (a tmpfs keeps the
host's disk out of the XFS and btrfs figures). It installs xfsprogs and btrfs-progs when they are
missing, and skips, saying so, a filesystem it cannot make or mount. On each one a source of
random bytes is made and read once, so that it sits in the page cache, and every command reads
it from memory and writes on the same filesystem.

The virtual machines this runs on give memory back to their host, so single runs vary by 2x.
Each comparison therefore runs its two commands alternately, A B A B, for --pairs pairs, and
reports the median of the per-pair ratios beside the median time of each command. The table
it prints ends with the peak resident memory (wait4's ru_maxrss) of a split for each source
size in --memory-sizes-mib, on the disk. A second table holds the cases with a goal of their
own (case | now | goal | met at); --cases runs only the comparisons of those names.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MIB = 1 << 20
LOOP_BYTES = 4 << 30
FLOPPY = 1457664
SHARED_PIECE = 10 * MIB
# The per-piece table: case, goal, met at.
PIECE_COST_GOALS = {
    "shared": (1.2, 1.5),
    "floppy": (1.0, 1.05),
}
TOOLS = {"xfs": ("mkfs.xfs", "xfsprogs"), "btrfs": ("mkfs.btrfs", "btrfs-progs")}


# Processor time (user and system) of the last run() and of what it waited for: a figure that
# other work on the machine moves far less than the wall clock.
last_cpu = [0.0]


def run(argv, env):
    """Runs argv and returns (seconds, peak RSS in KiB); its processor seconds go to last_cpu."""
    # Earlier writes are flushed first, so no command pays for another's writeback.
    os.sync()
    start = time.perf_counter()
    proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - start
    last_cpu[0] = usage.ru_utime + usage.ru_stime
    err = proc.stderr.read().decode(errors="replace")
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        raise RuntimeError(f"{' '.join(argv)} failed ({code}): {err}")
    return seconds, usage.ru_maxrss


def quiet(argv):
    """Runs a set-up command; returns its error text, or None when it worked."""
    proc = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    return None if proc.returncode == 0 else (proc.stderr or proc.stdout).strip()


def make_source(path, mib):
    chunk = os.urandom(MIB)
    with open(path, "wb") as out:
        for i in range(mib):
            out.write(chunk[i % 7:] + chunk[:i % 7])
    os.sync()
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


def ensure_tool(kind):
    tool, package = TOOLS[kind]
    if shutil.which(tool):
        return None
    if os.geteuid() != 0:
        return f"{tool} is missing and only root may install {package}"
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    for argv in (["apt-get", "install", "-y", "-qq", package], ["apt-get", "update", "-qq"],
                 ["apt-get", "install", "-y", "-qq", package]):
        if subprocess.run(argv, env=env, capture_output=True).returncode == 0 and \
                shutil.which(tool):
            return None
    return f"cannot install {package}"


class Filesystems:
    """The filesystems under test: made, mounted and taken down again."""

    def __init__(self, work, images):
        self.work = work
        self.images_dir = images
        self.mounted = []
        self.images = []

    def make(self, kind, loop_bytes=LOOP_BYTES):
        """Returns (folder to work in, None) or (None, why it was skipped)."""
        if kind == "disk":
            folder = os.path.join(self.work, "disk")
            os.makedirs(folder, exist_ok=True)
            return folder, None
        if os.geteuid() != 0:
            return None, "mounting needs root"
        mount_point = os.path.join(self.work, "mnt-" + kind)
        os.makedirs(mount_point, exist_ok=True)
        if kind == "tmpfs":
            problem = quiet(["mount", "-t", "tmpfs", "-o", f"size={loop_bytes}", "tmpfs",
                             mount_point])
        else:
            problem = ensure_tool(kind)
            if problem is None:
                image = os.path.join(self.images_dir, kind + ".img")
                with open(image, "wb") as f:
                    f.truncate(loop_bytes)
                self.images.append(image)
                mkfs = (["mkfs.xfs", "-q", "-f", "-m", "reflink=1", image] if kind == "xfs"
                        else ["mkfs.btrfs", "-q", "-f", image])
                problem = quiet(mkfs) or quiet(["mount", "-o", "loop", image, mount_point])
        if problem:
            return None, problem
        self.mounted.append(mount_point)
        return mount_point, None

    def take_down(self):
        while self.mounted:
            quiet(["umount", self.mounted.pop()])
        while self.images:
            os.remove(self.images.pop())


def piece_names(folder):
    """The pieces of a set in join order (.1__, .2__, ... .10_), as cat is given them."""
    names = [n for n in os.listdir(folder) if not n.endswith(".qvx")]
    names.sort(key=lambda n: int(n.rsplit(".", 1)[1].rstrip("_")))
    return [os.path.join(folder, n) for n in names]


def split_set(cli, env, source, piece, pieces_dir):
    """Splits source with the checksum into pieces_dir; returns the descriptor with the checksum,
    a second one beside it that stores none, and cat's command line of the pieces."""
    run([cli, "split", "--direct", "--checksum", "--size", str(piece), source, pieces_dir], env)
    with_crc = os.path.join(pieces_dir, os.path.basename(source).replace(".", "") + ".qvx")
    lines = open(with_crc, "rb").read().split(b"\r\n")
    lines[3] = b"0"
    without_crc = os.path.join(pieces_dir, "nocrc.qvx")
    with open(without_crc, "wb") as f:
        f.write(b"\r\n".join(lines))
    cat_line = " ".join(f'"{p}"' for p in piece_names(pieces_dir))
    return with_crc, without_crc, cat_line


def compare(env, pairs, ours, peer, make_outputs, cpu_ratios=None):
    """Runs ours and peer alternately; returns (median s of ours, of peer, median pair ratio,
    largest peak memory of ours in KiB). cpu_ratios, when given, gets the pairs' ratios of
    processor time."""
    a, b, ratios, memory = [], [], [], 0
    for _ in range(pairs):
        out = make_outputs()
        seconds, rss = run(ours(out), env)
        cpu = last_cpu[0]
        clean(out)
        out = make_outputs()
        peer_seconds, _ = run(peer(out), env)
        clean(out)
        a.append(seconds)
        b.append(peer_seconds)
        ratios.append(seconds / peer_seconds)
        if cpu_ratios is not None and last_cpu[0] > 0:
            cpu_ratios.append(cpu / last_cpu[0])
        memory = max(memory, rss)
    return statistics.median(a), statistics.median(b), statistics.median(ratios), memory


def folder_env(folder):
    """An environment whose settings and temporary files live in folder."""
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
    env["TMPDIR"] = os.path.join(folder, "tmp")  # temporary files on the same filesystem
    os.makedirs(env["TMPDIR"], exist_ok=True)
    return env


def output_folders(folder):
    """A function that makes a new output folder in folder each time it is called."""
    counter = [0]

    def fresh():
        counter[0] += 1
        path = os.path.join(folder, f"out{counter[0]}")
        os.makedirs(path)
        return path
    return fresh


def filesystem_type(folder):
    proc = subprocess.run(["findmnt", "-no", "FSTYPE", "-T", folder], capture_output=True,
                          text=True)
    return proc.stdout.strip() or "disk"


def bench_piece_cost(kind, folder, args, cli, cost_rows):
    """Joins a set whose copy costs next to nothing per piece, against cat of its pieces: shared
    extents in 10 MiB pieces on a sharing filesystem, floppy-sized pieces elsewhere."""
    env = folder_env(folder)
    shared = kind in ("xfs", "btrfs")
    mib, piece = (args.shared_mib, SHARED_PIECE) if shared else (args.size_mib, FLOPPY)
    source = os.path.join(folder, "source.bin")
    make_source(source, mib)
    pieces_dir = os.path.join(folder, "cost-set")
    _, without_crc, cat_line = split_set(cli, env, source, piece, pieces_dir)
    os.remove(source)  # room: the pieces hold its bytes
    count = len(piece_names(pieces_dir))
    if shared:
        size = f"{mib / 1024:g} GiB" if mib % 1024 == 0 else f"{mib} MiB"
        name = "XFS" if kind == "xfs" else kind
        case = (f"join of {size} in {count} pieces of 10 MiB on {name} (extents shared), "
                f"against `cat` of the pieces")
    else:
        case = f"join of floppy-sized pieces on {filesystem_type(folder)}, against `cat`"
    goal, met_at = PIECE_COST_GOALS["shared" if shared else "floppy"]
    cpu_ratios = []
    mine, theirs, ratio, _ = compare(env, args.pairs,
                             lambda out: [cli, "join", "--direct", without_crc, out],
                             lambda out: ["sh", "-c", f'cat {cat_line} > "{out}/joined"'],
                             output_folders(folder), cpu_ratios)
    cpu = statistics.median(cpu_ratios) if cpu_ratios else None
    cost_rows.append((case, ratio, goal, met_at, cpu))
    cpu_text = f"; processor time {cpu:.2f}x" if cpu is not None else ""
    print(f"  {case}: {mine:.3f} s / {theirs:.3f} s = {ratio:.2f}x{cpu_text}", flush=True)
    clean(pieces_dir)


def bench_filesystem(kind, folder, args, cli, rows):
    env = folder_env(folder)
    source = os.path.join(folder, "source.bin")
    make_source(source, args.size_mib)
    sharing = kind in ("xfs", "btrfs")
    fresh = output_folders(folder)

    for piece in [int(p) for p in args.pieces.split(",") if p]:
        label = "100 MiB" if piece == 100 * MIB else f"{piece} B"
        # One set, split with the checksum; a second descriptor beside it stores none.
        pieces_dir = os.path.join(folder, "set")
        with_crc, without_crc, cat_line = split_set(cli, env, source, piece, pieces_dir)
        # Pieces of whole blocks on a sharing filesystem: every copy can be metadata only.
        shared_pieces = sharing and piece % 4096 == 0

        def split(*options):
            return lambda out: [cli, "split", *options, "--size", str(piece), source, out]

        def join(descriptor, route="--direct"):
            return lambda out: [cli, "join", route, descriptor, out]

        gnu_split = lambda out: ["split", "-b", str(piece), source, out + "/x"]
        cat = lambda out: ["sh", "-c", f'cat {cat_line} > "{out}/joined"']
        crc32 = lambda out: [cli, "crc32", source]
        cases = [
            ("split", split("--direct"), "split -b", gnu_split, 1.05),
            ("split --checksum", split("--direct", "--checksum"), "split -b", gnu_split, 1.25),
            ("split --hashes", split("--direct", "--hashes"), "split -b", gnu_split, None),
            ("join", join(without_crc), "cat", cat, 2.0 if shared_pieces else 1.05),
            # Where cat only shares extents, the checksum's read is measured against crc32.
            ("join --checksum", join(with_crc), "cat", cat, None if shared_pieces else 1.25),
            ("split via temp", split("--via-temp"), "split", split("--direct"), 1.05),
            ("join via temp", join(without_crc, "--via-temp"), "join", join(without_crc), 1.05),
        ]
        if shared_pieces:
            cases += [
                ("split", split("--direct"), "cat", cat, 2.0),
                # What the program's start-up alone costs beside cat here.
                ("--version", lambda out: [cli, "--version"], "cat", cat, None),
                ("split --checksum", split("--direct", "--checksum"), "crc32", crc32, 1.3),
                ("join --checksum", join(with_crc), "crc32", crc32, 1.3),
            ]
        if sharing:
            reflink = lambda out: ["cp", "--reflink=always", source, out + "/copy"]
            cases.append(("join", join(without_crc), "cp --reflink=always", reflink, None))
        for name, ours, peer_name, peer, target in cases:
            if args.cases and name not in args.cases:
                continue
            mine, theirs, ratio, memory = compare(env, args.pairs, ours, peer, fresh)
            rows.append((kind, label, name, peer_name, mine, theirs, ratio, target, memory,
                         shared_pieces))
            print(f"  {kind:5s} {label:9s} {name:17s} {mine:7.3f} s / {peer_name:19s} "
                  f"{theirs:7.3f} s = {ratio:5.2f}", flush=True)
        clean(pieces_dir)
    os.remove(source)


# Cases with a goal of their own: the name, which rows make it up, the goal and the ratio at
# which it counts as met.
GOALS = [
    ("`split --hashes`, 1 GiB, 100 MiB pieces, ext4, against `split -b`",
     lambda kind, label, name, peer, shared: (kind, label, name, peer) ==
     ("disk", "100 MiB", "split --hashes", "split -b"), 1.2, 1.5),
    ("join with the checksum where `cat` copies in the kernel (tmpfs, XFS, btrfs), against `cat`",
     lambda kind, label, name, peer, shared: kind in ("tmpfs", "xfs", "btrfs") and not shared
     and (name, peer) == ("join --checksum", "cat"), 1.1, 1.2),
]


def print_goals(rows, cost_rows):
    """The goal table: the median pair ratio of each case, or the range over its rows, then
    what each piece costs."""
    if not rows and not cost_rows:
        return
    print("\n| case | now | goal | met at |")
    print("|---|---|---|---|")
    for case, belongs, goal, met_at in GOALS:
        ratios = sorted(r[6] for r in rows if belongs(r[0], r[1], r[2], r[3], r[9]))
        if not ratios:
            continue
        now = (f"{ratios[0]:.2f}x" if len(ratios) == 1
               else f"{ratios[0]:.2f}-{ratios[-1]:.2f}x")
        verdict = "" if ratios[-1] <= met_at else " **missed**"
        print(f"| {case} | {now}{verdict} | {goal}x | {met_at}x |")
    for case, ratio, goal, met_at, cpu in cost_rows:
        verdict = "" if ratio <= met_at else " **missed**"
        cpu_text = f"; processor time {cpu:.2f}x" if cpu is not None else ""
        print(f"| {case} | {ratio:.2f}x{verdict}{cpu_text} | {goal}x | {met_at}x |")


def main():
    parser = argparse.ArgumentParser()
    add_common_arguments(parser)
    parser.add_argument("--pairs", type=int, default=7)
    parser.add_argument("--images", default=None,
                        help="folder of the loop files (default: the work folder)")
    parser.add_argument("--filesystems", default="xfs,btrfs,tmpfs,disk")
    parser.add_argument("--pieces", default=f"{100 * MIB},1457664")
    parser.add_argument("--memory-sizes-mib", default="1024,4096")
    parser.add_argument("--shared-mib", type=int, default=4096,
                        help="size of the set joined from shared 10 MiB pieces on XFS and btrfs")
    parser.add_argument("--piece-cost-only", action="store_true",
                        help="measure only the per-piece table")
    parser.add_argument("--cases", default="",
                        help="comma-separated names of the comparisons to run (default: all)")
    args = parser.parse_args()
    args.cases = [c.strip() for c in args.cases.split(",") if c.strip()]
    cli = os.path.abspath(args.cli)
    work = os.path.abspath(args.work or tempfile.mkdtemp(prefix="tessaloom-bench-",
                                                         dir=os.getcwd()))
    os.makedirs(work, exist_ok=True)
    filesystems = Filesystems(work, os.path.abspath(args.images or work))
    rows, cost_rows, skipped, memory = [], [], [], []
    load_before = os.getloadavg()
    kinds = [k for k in args.filesystems.split(",") if k]
    try:
        for kind in kinds if not args.piece_cost_only else []:
            folder, problem = filesystems.make(kind)
            if problem:
                skipped.append(f"{kind}: {problem}")
                print(f"skipping {kind}: {problem}", flush=True)
                continue
            bench_filesystem(kind, folder, args, cli, rows)
            filesystems.take_down()  # frees the memory a tmpfs or loop file holds
        for kind in kinds:
            # The shared set and its joins need room beside it for the metadata only.
            loop_bytes = max(LOOP_BYTES, 2 * args.shared_mib * MIB)
            folder, problem = filesystems.make(kind, loop_bytes)
            if problem:
                if args.piece_cost_only:
                    skipped.append(f"{kind}: {problem}")
                print(f"skipping {kind}: {problem}", flush=True)
                continue
            bench_piece_cost(kind, folder, args, cli, cost_rows)
            filesystems.take_down()
        disk = os.path.join(work, "disk")
        os.makedirs(disk, exist_ok=True)
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(disk, "config"))
        for mib in [int(x) for x in args.memory_sizes_mib.split(",") if x and
                    not args.piece_cost_only]:
            path = os.path.join(disk, f"mem{mib}.bin")
            make_source(path, mib)
            out = os.path.join(disk, "mem")
            _, rss = run([cli, "split", "--direct", "--checksum", "--size", "1G", path, out],
                         env)
            os.remove(path)
            clean(out)
            memory.append((mib, rss))
    finally:
        filesystems.take_down()
        if not args.work:
            clean(work)
    load_after = os.getloadavg()

    print(f"\n{args.size_mib} MiB source, {args.pairs} pairs A B A B per comparison; "
          f"load average {load_before[0]:.2f} before, {load_after[0]:.2f} after\n")
    if rows:
        print("| filesystem | pieces | ours | s | against | s | median pair ratio | target | "
              "peak memory |")
        print("|---|---|---|---|---|---|---|---|---|")
    for kind, label, name, peer, mine, theirs, ratio, target, rss, _ in rows:
        verdict = "" if target is None else (f"≤ {target} ok" if ratio <= target
                                             else f"≤ {target} **missed**")
        print(f"| {kind} | {label} | {name} | {mine:.3f} | {peer} | {theirs:.3f} | "
              f"{ratio:.2f} | {verdict} | {rss / 1024:.1f} MiB |")
    print_goals(rows, cost_rows)
    for line in skipped:
        print(f"\nskipped {line}")
    if memory:
        print("\npeak resident memory of split --checksum --direct on the disk: " + ", ".join(
            f"{rss / 1024:.1f} MiB for {mib} MiB" for mib, rss in memory))


if __name__ == "__main__":
    sys.exit(main())
