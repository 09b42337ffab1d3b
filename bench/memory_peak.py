#!/usr/bin/env python3
"""Runs a command and breaks its resident memory down at the moment it peaked.

    bench/memory_peak.py [--every MS] [--keep FILE] -- COMMAND...

The process (the first one started by COMMAND whose name is carspa, or COMMAND itself) is
sampled every MS milliseconds (default 20) through /proc/PID/smaps_rollup; whenever its
resident size reaches a new high the whole /proc/PID/smaps is read and kept. At the end the
kept mappings are grouped (the game's binary, each large shared library, the main heap, malloc
arenas of other threads, thread stacks, shared memory such as the X server's window image,
other anonymous memory, which with the game's 256 KB mmap threshold is mostly big buffers:
rasters, surfaces, sound) and printed with their resident MB. --keep writes the raw smaps.
"""
import argparse
import os
import re
import subprocess
import sys
import time

HEADER = re.compile(r"^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \S+\s*(.*)$")


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return None


def rss_kb(pid):
    text = read(f"/proc/{pid}/smaps_rollup")
    if not text:
        return None
    m = re.search(r"^Rss:\s+(\d+) kB", text, re.M)
    return int(m.group(1)) if m else None


def find_game(root):
    """The carspa process under root (xvfb-run and /usr/bin/time sit in between)."""
    todo = [root]
    while todo:
        pid = todo.pop()
        comm = (read(f"/proc/{pid}/comm") or "").strip()
        if comm == "carspa":
            return pid
        children = read(f"/proc/{pid}/task/{pid}/children") or ""
        todo.extend(int(c) for c in children.split())
    return None


def parse(smaps):
    maps = []
    cur = None
    for line in smaps.splitlines():
        m = HEADER.match(line)
        if m:
            cur = {"start": int(m.group(1), 16), "end": int(m.group(2), 16),
                   "perms": m.group(3), "path": m.group(4).strip(), "rss": 0}
            maps.append(cur)
        elif cur is not None and line.startswith("Rss:"):
            cur["rss"] = int(line.split()[1])
    return maps


def group(maps):
    groups = {}

    def add(name, kb):
        groups[name] = groups.get(name, 0) + kb

    for i, m in enumerate(maps):
        size_kb = (m["end"] - m["start"]) // 1024
        path = m["path"]
        if path == "[heap]":
            add("main heap (brk)", m["rss"])
        elif path.startswith("[stack"):
            add("main stack", m["rss"])
        elif path.startswith("/SYSV") or path.startswith("/dev/shm") or "memfd:" in path:
            add("shared memory (" + path.split()[0] + ")", m["rss"])
        elif path.startswith("/"):
            base = os.path.basename(path.split()[0])
            if base == "carspa":
                add("the game's binary", m["rss"])
            elif m["rss"] >= 1024:
                add("lib " + base, m["rss"])
            else:
                add("libraries < 1 MB each", m["rss"])
        elif path.startswith("["):
            add(path, m["rss"])
        else:
            prev = maps[i - 1] if i else None
            guarded = prev is not None and prev["end"] == m["start"] and prev["perms"].startswith("---")
            if guarded and size_kb in (8192, 8188, 8184) or (guarded and size_kb <= 8192 and
                                                              (prev["end"] - prev["start"]) == 4096):
                add("thread stacks", m["rss"])
            elif size_kb <= 65536 and m["start"] % (64 << 20) == 0:
                add("malloc arenas of other threads", m["rss"])
            elif size_kb >= 256:
                add("anonymous blocks >= 256 KB (mmap'd buffers)", m["rss"])
            else:
                add("small anonymous", m["rss"])
    return groups


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--every", type=float, default=20)
    ap.add_argument("--keep")
    ap.add_argument("command", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    cmd = a.command[1:] if a.command[:1] == ["--"] else a.command
    if not cmd:
        ap.error("no command")
    proc = subprocess.Popen(cmd)
    game = None
    peak, peak_smaps, peak_at = 0, None, 0.0
    start = time.monotonic()
    while proc.poll() is None:
        if game is None:
            game = find_game(proc.pid)
        if game is not None:
            kb = rss_kb(game)
            if kb and kb > peak:
                smaps = read(f"/proc/{game}/smaps")
                if smaps:
                    peak, peak_smaps, peak_at = kb, smaps, time.monotonic() - start
        time.sleep(a.every / 1000)
    if not peak_smaps:
        print("memory_peak: the game was never seen", file=sys.stderr)
        return 1
    if a.keep:
        with open(a.keep, "w") as f:
            f.write(peak_smaps)
    groups = group(parse(peak_smaps))
    total = sum(groups.values())
    print(f"peak RSS {peak / 1024:.1f} MB at {peak_at:.1f} s (mappings add up to {total / 1024:.1f} MB)")
    for name, kb in sorted(groups.items(), key=lambda kv: -kv[1]):
        if kb >= 256:
            print(f"  {kb / 1024:7.1f} MB  {name}")
    return proc.returncode


if __name__ == "__main__":
    sys.exit(main())
