#!/usr/bin/env python3
"""Runs clang's front end (-fsyntax-only) over the given sources with the flags the desktop
build compiles them with (its compile_commands.json), so code that only gcc accepts is caught
before it breaks the clang-built fuzz programs.

    clang_syntax.py --clang clang++ --compile-commands build/compile_commands.json FILE...
"""
import argparse
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys


def clang_command(clang, entry):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = [clang, "-fsyntax-only", "-Wno-unknown-warning-option"]
    rest = iter(args[1:])  # args[0] is the desktop build's compiler
    for arg in rest:
        if arg == "-o":
            next(rest, None)
        elif arg != "-c":
            out.append(arg)
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--clang", required=True)
    parser.add_argument("--compile-commands", required=True)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("files", nargs="+")
    opts = parser.parse_args()

    if not os.path.isfile(opts.clang) or not os.access(opts.clang, os.X_OK):
        print(f"clang++ not found ({opts.clang}); make test installs it (Debian package clang)")
        return 1
    with open(opts.compile_commands) as f:
        entries = {}
        for entry in json.load(f):
            path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
            entries.setdefault(path, entry)

    jobs = []
    missing = []
    for name in dict.fromkeys(os.path.realpath(f) for f in opts.files):
        entry = entries.get(name)
        if entry is None:
            missing.append(name)
        else:
            jobs.append((name, entry))
    for name in missing:
        print(f"FAIL {name}: not compiled by the desktop build, so its flags are unknown")

    def check(job):
        name, entry = job
        run = subprocess.run(clang_command(opts.clang, entry), cwd=entry["directory"],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return name, run.returncode, run.stdout

    failures = len(missing)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, opts.jobs)) as pool:
        for name, rc, output in pool.map(check, jobs):
            if rc != 0:
                failures += 1
                print(f"FAIL {name}: clang refuses it")
                print(output.rstrip())
    print(f"{len(jobs)} files checked with {opts.clang}, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
