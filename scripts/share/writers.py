#!/usr/bin/env python3
"""One round of writers on a shared folder, and the check of what they left.

Each "computer" is one mount of the same share. Every writer writes a result
record of the same surname through the project's write probe, all of them at
the same moment; each has its own marker (the record's percentage), so every
record under a final name can be traced to the writer that made it.

    writers.py --probe P --server-dir D --mount M [--mount M ...]
               [--per-mount N] [--kill N] [--strace-kill CALL] [--start-at MS]
               [--server-away] [--allow-failures]

--server-dir is the round's folder as the server holds it, with an empty
Rezult/ in it; each --mount is the
same folder as one computer sees it. Exits 0 when every check holds, 1 when one
fails, and prints what it found.
"""

import argparse
import os
import random
import shlex
import signal
import struct
import subprocess
import sys
import time

SURNAME = "Иванов"
RECORD_SIZE = 1088
WRITER_TIMEOUT = 150


def expected_fam():
    text = SURNAME.encode("cp1251")
    return bytes([len(text)]) + text


def read_record(path):
    """(marker, None) for a whole record of the surname, else (None, reason)."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        return None, "unreadable: %s" % e
    if len(data) != RECORD_SIZE:
        return None, "%d bytes instead of %d" % (len(data), RECORD_SIZE)
    fam = expected_fam()
    if data[: len(fam)] != fam:
        return None, "not the surname's record"
    (procent,) = struct.unpack_from("<d", data, 96)
    return int(procent), None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--probe", required=True)
    ap.add_argument("--server-dir", required=True)
    ap.add_argument("--mount", action="append", required=True)
    ap.add_argument("--per-mount", type=int, default=10)
    ap.add_argument("--kill", type=int, default=0, help="writers killed with SIGKILL at random moments")
    ap.add_argument("--strace-kill", metavar="CALL",
                    help="one writer per computer is killed as it makes this system call")
    ap.add_argument("--start-at", type=int,
                    help="the moment every writer writes, in ms since the epoch (default: in 1.5 s)")
    ap.add_argument("--server-away", action="store_true",
                    help="the server is stopped and restarted while the writers write")
    ap.add_argument("--allow-failures", action="store_true",
                    help="writers may fail (full disk, server away), but must say so")
    args = ap.parse_args()

    problems = []
    start_at = args.start_at or int((time.time() + 1.5) * 1000)
    writers = []
    marker = 0
    for computer, mount in enumerate(args.mount):
        for i in range(args.per_mount):
            cmd = [args.probe, "--start-at", str(start_at), "results", mount, SURNAME, str(marker)]
            traced = bool(args.strace_kill) and i == 0
            if traced:
                cmd = ["strace", "-f", "-o", "/dev/null", "-e",
                       "inject=%s:signal=SIGKILL" % args.strace_kill] + cmd
            p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
            writers.append({"proc": p, "marker": marker, "mount": mount, "killed": traced,
                            "computer": computer})
            marker += 1

    if args.kill:
        victims = random.sample(writers, args.kill)
        time.sleep(max(0.0, start_at / 1000 - time.time()))
        for w in sorted(victims, key=lambda _: random.random()):
            time.sleep(random.uniform(0, 0.05))
            w["proc"].send_signal(signal.SIGKILL)
            w["killed"] = True

    deadline = time.time() + WRITER_TIMEOUT
    for w in writers:
        try:
            out, err = w["proc"].communicate(timeout=max(1, deadline - time.time()))
        except subprocess.TimeoutExpired:
            w["proc"].kill()
            out, err = w["proc"].communicate()
            problems.append("writer %d hung" % w["marker"])
        w["out"] = out.decode("utf-8", "replace").strip()
        w["err"] = err.decode("utf-8", "replace").strip()
        w["rc"] = w["proc"].returncode

    rezult = os.path.join(args.server_dir, "Rezult")
    names = sorted(os.listdir(rezult))
    finals = [n for n in names if not n.startswith(".")]
    temps = [n for n in names if n.startswith(".")]

    # Every file under a final name: a whole record of one writer, no writer twice.
    owner = {}
    for n in finals:
        m, why = read_record(os.path.join(rezult, n))
        if why:
            problems.append("%s under a final name: %s" % (n, why))
        elif m in owner:
            problems.append("record %d under two names: %s and %s" % (m, owner[m], n))
        else:
            owner[m] = n

    ok = failed = killed = 0
    printed = {}
    for w in writers:
        m = w["marker"]
        if w["rc"] == 0:
            ok += 1
            path = w["out"]
            if not path.startswith(w["mount"] + "/"):
                problems.append("writer %d printed %r" % (m, path))
                continue
            name = os.path.basename(path)
            if path in printed:
                problems.append("writers %d and %d printed the same path %s" % (printed[path], m, name))
            printed[path] = m
            if owner.get(m) != name:
                problems.append("writer %d reported %s, but its record is %s" %
                                (m, name, "under " + owner[m] if m in owner else "lost"))
        elif w["killed"] and w["rc"] in (-signal.SIGKILL, 128 + signal.SIGKILL, 137):
            killed += 1
        elif w["rc"] == 1 and w["out"]:
            failed += 1
            if not args.allow_failures:
                problems.append("writer %d failed: %s" % (m, w["out"]))
        else:
            problems.append("writer %d ended with %s without a message: %r %r" %
                            (m, w["rc"], w["out"], w["err"][-300:]))

    # A writer that failed on its own (a full disk) removes its temporary file;
    # only a killed writer or a server gone mid-write may leave one.
    if temps and killed == 0 and not args.server_away:
        problems.append("temporary files left: %s" % ", ".join(temps))

    print("  %d written, %d failed with a message, %d killed; %d final names, %d temporary files"
          % (ok, failed, killed, len(finals), len(temps)))
    for p in problems:
        print("  FAULT: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
