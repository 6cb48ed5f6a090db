#!/usr/bin/env python3
"""Fresh-process compile timings of class trees: our compiler beside a peer, runs interleaved.

    bench/compiler_fresh.py BENCH [--peer-mtasc MTASC] [--base BENCH] [--runs N] TREE...

BENCH is <build>/bench/compiler_tree_bench (run as `--once TREE`: one process, one compile of the
whole tree). TREE is a folder made by the shared generator gen_as2_classes.py (classes.txt,
files.txt, lines.txt, src/). --peer-mtasc runs a built MTASC on the same files (SWF 8, a new movie
written to a temporary file); --base runs a second compiler_tree_bench, an older build. Each run
of each program is a new process; runs alternate between the programs, so load changes hit all
alike. Prints per program the best and median wall and CPU times (user + system of the process)
and the lines per second of the median wall time, then the ratio of each to ours.
"""
import argparse
import os
import statistics
import subprocess
import tempfile
import time


def run(command, cwd):
    start = time.perf_counter()
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        raise SystemExit(f"{command[0]} failed: {process.stderr.read().decode(errors='replace')[:500]}")
    return wall, usage.ru_utime + usage.ru_stime


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bench")
    parser.add_argument("trees", nargs="+")
    parser.add_argument("--peer-mtasc")
    parser.add_argument("--base")
    parser.add_argument("--runs", type=int, default=10)
    args = parser.parse_args()
    movie = os.path.join(tempfile.mkdtemp(), "peer.swf")
    for tree in args.trees:
        root = os.path.abspath(tree)
        with open(os.path.join(root, "files.txt")) as f:
            files = f.read().split()
        with open(os.path.join(root, "lines.txt")) as f:
            lines = int(f.read())
        programs = {"ours": ([os.path.abspath(args.bench), "--once", root], root)}
        if args.base:
            programs["base"] = ([os.path.abspath(args.base), "--once", root], root)
        if args.peer_mtasc:
            command = [os.path.abspath(args.peer_mtasc), "-version", "8", "-header", "100:100:12", "-swf", movie]
            programs["mtasc"] = (command + files, os.path.join(root, "src"))
        times = {name: [] for name in programs}
        for _ in range(args.runs):
            for name, (command, cwd) in programs.items():
                times[name].append(run(command, cwd))
        print(f"{os.path.basename(root)}: {lines} lines, {args.runs} runs each, load {os.getloadavg()[0]:.1f}")
        ours = statistics.median(t[0] for t in times["ours"])
        for name, runs in times.items():
            wall = sorted(t[0] for t in runs)
            cpu = sorted(t[1] for t in runs)
            median = statistics.median(wall)
            print(f"  {name:6} wall best {wall[0] * 1000:7.1f} median {median * 1000:7.1f} ms"
                  f" | cpu best {cpu[0] * 1000:7.1f} median {statistics.median(cpu) * 1000:7.1f} ms"
                  f" | {lines / median / 1000:5.0f}k lines/s | median wall / ours {median / ours:4.2f}")


if __name__ == "__main__":
    main()
