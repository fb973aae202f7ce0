#!/usr/bin/env python3
"""One round of writers on a shared folder, and the check of what they left.

Each "computer" is one mount of the same share. Every writer writes a result
record of the same surname through the project's write probe, all of them at
the same moment. Every byte of a writer's record follows from its number (the
probe's marker), so each file is compared byte for byte with the record its
writer meant, and every record under a final name is traced to its writer.

    writers.py --probe P --server-dir D --mount M [--mount M ...] --log-dir L
               [--per-mount N] [--kill N] [--strace-kill CALL] [--start-at MS]
               [--server-away TIMES] [--allow-failures] [--seed S]

--server-dir is the round's folder as the server holds it, with an empty
Rezult/ in it; each --mount is the same folder as one computer sees it.
Writers that are killed or held run under strace, which logs the steps of
their write into --log-dir; from these logs the round proves where each kill
landed and which writers were in the middle of a write when the server went.
Exits 0 when every check holds, 1 when one fails, and prints what it found.
"""

import argparse
import os
import random
import re
import signal
import struct
import subprocess
import sys
import time

SURNAME = "Иванов"
RECORD_SIZE = 1088
WRITER_TIMEOUT = 150

# The system calls of a write that the logs follow.
TRACED = ["?open", "openat", "?creat", "fsync", "?link", "linkat", "?rename", "renameat", "renameat2",
          "?unlink", "unlinkat"]
NAMING = {"link", "linkat", "rename", "renameat", "renameat2"}

# Killed writers are held this long at each fsync, so that the time a
# temporary file exists is a good part of the whole write.
KILL_HOLD_MS = 300
# Kill times are spread over this much of the write (two holds and the rest).
KILL_SPAN_S = 2 * KILL_HOLD_MS / 1000 + 0.8
# With the server away, each writer is held at its fsync for a time of its own
# within this range (ms): the server is stopped once most writers hold their
# temporary file, and is away for two seconds; some writers go on while it is
# away, the others after it is back.
AWAY_HOLD_MS = (300, 3500)


def expected_record(marker):
    """The bytes the probe means to write for this marker."""
    data = bytearray((151 * i + 73 * marker + 17) % 256 for i in range(RECORD_SIZE))
    fam = SURNAME.encode("cp1251")
    data[0] = len(fam)
    data[1:1 + len(fam)] = fam
    struct.pack_into("<d", data, 96, float(marker))
    return bytes(data)


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read(), None
    except OSError as e:
        return None, "unreadable: %s" % e


def describe_stranger(data, records):
    """Why bytes are no writer's record, told against the writer they look most like."""
    if len(data) != RECORD_SIZE:
        return "%d bytes instead of %d" % (len(data), RECORD_SIZE)
    nearest = max(records, key=lambda m: sum(x == y for x, y in zip(data, records[m])))
    at = first_difference(data, records[nearest])
    same = sum(x == y for x, y in zip(data, records[nearest]))
    return "no writer's record: closest is writer %d's, %d of %d bytes alike, first difference at byte %d" % (
        nearest, same, RECORD_SIZE, at)


LOG_LINE = re.compile(r"^(?:\d+\s+)?(\d+\.\d+)\s+(.*)$")
CALL = re.compile(r"^(\w+)\((.*)$")
RESUMED = re.compile(r"^<\.\.\. (\w+) resumed>(.*)$")
RESULT = re.compile(r"\)\s+=\s+(-?\d+|\?)")


def result_of(text):
    """The last "= result" of a line: the arguments may hold anything."""
    found = RESULT.findall(text)
    return found[-1] if found else None


def read_log(path):
    """The writer's traced calls [(time, name, arguments, result or None)] and
    how it ended (time, text), from its strace log."""
    calls, end = [], None
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except OSError:
        return calls, end
    for line in lines:
        m = LOG_LINE.match(line)
        if not m:
            continue
        t, rest = float(m.group(1)), m.group(2)
        if rest.startswith("+++"):
            end = (t, rest.strip("+ "))
            continue
        resumed = RESUMED.match(rest)
        if resumed:
            for c in reversed(calls):
                if c["name"] == resumed.group(1) and c["result"] is None:
                    c["result"] = result_of(resumed.group(2))
                    break
            continue
        call = CALL.match(rest)
        if not call:
            continue
        calls.append({"t": t, "name": call.group(1), "args": call.group(2),
                      "result": None if "<unfinished ...>" in rest else result_of(rest)})
    return calls, end


def made_temp(c):
    return (c["name"] in ("open", "openat", "creat") and "/.lab-" in c["args"] and "O_CREAT" in c["args"]
            and c["result"] not in (None, "?") and int(c["result"]) >= 0)


def took_name(c):
    # The temporary file is the first path named: it became the final name.
    first = c["args"].split(",", 2)[:2]
    return c["name"] in NAMING and any("/.lab-" in a for a in first) and c["result"] == "0"


def steps(w):
    """When the writer made its temporary file and when it gave it a name (None: never)."""
    made = next((c["t"] for c in w["calls"] if made_temp(c)), None)
    named = next((c["t"] for c in w["calls"] if took_name(c)), None)
    return made, named


def traced(cmd, log, injections, call=None):
    names = TRACED + ([call] if call else [])
    # Whole paths (-s), times to the microsecond. (No --seccomp-bpf: it keeps a signal from being injected.)
    wrapper = ["strace", "-f", "-ttt", "-s", "4096", "-o", log,
               "-e", "trace=" + ",".join(names)]
    for inject in injections:
        wrapper += ["-e", "inject=" + inject]
    return wrapper + ["--"] + cmd


def tracee(w):
    """The probe's process under its strace, or None once it is gone."""
    pid = w["proc"].pid
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            children = f.read().split()
    except OSError:
        return None
    return int(children[0]) if children else None


def has_temp_open(pid):
    """The process holds a temporary file of a write open: the file exists."""
    try:
        fds = os.listdir("/proc/%d/fd" % pid)
    except OSError:
        return False
    for fd in fds:
        try:
            if "/.lab-" in os.readlink("/proc/%d/fd/%s" % (pid, fd)):
                return True
        except OSError:
            pass
    return False


def kill_spread(victims, start_at):
    """Kills half of the victims at moments spread evenly over the whole
    write, one in each part of it; the other half each at a random moment
    once its temporary file is seen, before its name can be taken."""
    random.shuffle(victims)
    blind = victims[: (len(victims) + 1) // 2]
    for k, w in enumerate(blind):
        w["kill_plan"] = start_at / 1000 + (k + random.random()) / len(blind) * KILL_SPAN_S
    pending = list(victims)
    deadline = start_at / 1000 + WRITER_TIMEOUT
    while pending and time.time() < deadline:
        now = time.time()
        for w in list(pending):
            pid = tracee(w)
            if pid is None or w["proc"].poll() is not None:
                pending.remove(w)  # ended before its kill
                continue
            if "kill_plan" not in w:
                if not has_temp_open(pid):
                    continue
                w["kill_plan"] = now + random.uniform(0, KILL_HOLD_MS / 1000)
            if now < w["kill_plan"]:
                continue
            pending.remove(w)
            w["kill_at"] = now
            try:
                os.kill(pid, signal.SIGKILL)
                w["killed"] = True
            except ProcessLookupError:
                pass
        time.sleep(0.005)


def tell_when_in_flight(writers, path, start_at):
    """Tells the round's script ("ready <s>" in the file) that two thirds of
    the writers hold their temporary file open: the moment to stop the server."""
    deadline = start_at / 1000 + 10
    while time.time() < deadline:
        holding = 0
        for w in writers:
            pid = tracee(w)
            holding += 1 if pid and has_temp_open(pid) else 0
        if 3 * holding >= 2 * len(writers):
            break
        time.sleep(0.01)
    with open(path, "a") as f:
        f.write("ready %.6f\n" % time.time())


def wait_for_server_back(path):
    """The moments the server was stopped and was back, from the file the
    round's script writes them to."""
    deadline = time.time() + 60
    while time.time() < deadline:
        try:
            with open(path) as f:
                moments = dict(line.split() for line in f if line.strip())
            if "back" in moments:
                return float(moments["stopped"]), float(moments["back"])
        except (OSError, ValueError):
            pass
        time.sleep(0.1)
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--probe", required=True)
    ap.add_argument("--server-dir", required=True)
    ap.add_argument("--mount", action="append", required=True)
    ap.add_argument("--log-dir", required=True, help="where the traced writers' logs go")
    ap.add_argument("--per-mount", type=int, default=10)
    ap.add_argument("--kill", type=int, default=0,
                    help="writers killed with SIGKILL at moments spread over the whole write")
    ap.add_argument("--strace-kill", metavar="CALL",
                    help="one writer per computer is killed as it makes this system call")
    ap.add_argument("--start-at", type=int,
                    help="the moment every writer writes, in ms since the epoch (default: in 1.5 s)")
    ap.add_argument("--server-away", metavar="TIMES",
                    help="the server is stopped and restarted while the writers write: this tells "
                         "the round's script when, by the line 'ready <s>' in the file, and the "
                         "script adds 'stopped <s>' and 'back <s>' (seconds since the epoch)")
    ap.add_argument("--allow-failures", action="store_true",
                    help="writers may fail (full disk, server away), but must say so")
    ap.add_argument("--seed", type=int, default=None)
    args = ap.parse_args()

    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    random.seed(seed)
    os.makedirs(args.log_dir, exist_ok=True)
    problems = []
    start_at = args.start_at or int((time.time() + 1.5) * 1000)
    count = args.per_mount * len(args.mount)
    records = {m: expected_record(m) for m in range(count)}
    victims = set(random.sample(range(count), args.kill)) if args.kill else set()

    writers = []
    marker = 0
    for computer, mount in enumerate(args.mount):
        for i in range(args.per_mount):
            cmd = [args.probe, "--start-at", str(start_at), "results", mount, SURNAME, str(marker)]
            log = os.path.join(args.log_dir, "writer%d.strace" % marker)
            w = {"marker": marker, "mount": mount, "computer": computer, "killed": False, "log": None,
                 "injected": bool(args.strace_kill) and i == 0, "victim": marker in victims}
            if w["injected"]:
                cmd = traced(cmd, log, ["%s:signal=SIGKILL" % args.strace_kill], args.strace_kill)
            elif w["victim"]:
                cmd = traced(cmd, log, ["fsync:delay_enter=%dms" % KILL_HOLD_MS])
            elif args.server_away:
                cmd = traced(cmd, log, ["fsync:delay_enter=%dms" % random.randint(*AWAY_HOLD_MS)])
            else:
                log = None
            w["log"] = log
            w["proc"] = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                         env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
            writers.append(w)
            marker += 1

    if victims:
        kill_spread([w for w in writers if w["victim"]], start_at)
    if args.server_away:
        tell_when_in_flight(writers, args.server_away, start_at)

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
        w["calls"], w["end"] = read_log(w["log"]) if w["log"] else ([], None)
        # A kill sent to a writer that had just ended did not kill it; an
        # injected one killed it only if it died of it.
        w["killed"] = (w["killed"] or w["injected"]) and w["rc"] in (-signal.SIGKILL, 128 + signal.SIGKILL)

    rezult = os.path.join(args.server_dir, "Rezult")
    names = sorted(os.listdir(rezult))
    finals = [n for n in names if not n.startswith(".")]
    temps = [n for n in names if n.startswith(".")]
    by_bytes = {data: m for m, data in records.items()}

    # Every file under a final name: byte for byte the record of one writer.
    owner_names = {}
    for n in finals:
        data, why = read_bytes(os.path.join(rezult, n))
        if why:
            problems.append("%s under a final name: %s" % (n, why))
        elif data not in by_bytes:
            problems.append("%s under a final name: %s" % (n, describe_stranger(data, records)))
        else:
            owner_names.setdefault(by_bytes[data], []).append(n)
    for m, ns in sorted(owner_names.items()):
        if len(ns) > 1:
            problems.append("writer %d's record under %d names: %s" % (m, len(ns), ", ".join(ns)))

    # Every temporary file left: the beginning of one writer's record, or nothing.
    temp_owner = {}
    for n in temps:
        data, why = read_bytes(os.path.join(rezult, n))
        if why:
            problems.append("temporary file %s: %s" % (n, why))
            continue
        owners = [m for m, r in records.items() if r.startswith(data)]
        if not owners:
            problems.append("temporary file %s: %s" % (n, describe_stranger(data, records)))
        elif len(data) == RECORD_SIZE:
            temp_owner.setdefault(owners[0], []).append(n)

    # The final records are those of the writers that said they wrote, one
    # each, and at most one of a writer killed before it could say so.
    ok = failed = killed = 0
    printed = {}
    for w in writers:
        m = w["marker"]
        mine = owner_names.get(m, [])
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
            if name not in mine:
                problems.append("writer %d reported %s, but its record is %s" %
                                (m, name, "under " + ", ".join(mine) if mine else "lost"))
        elif w["killed"]:
            killed += 1
        elif w["rc"] == 1 and w["out"]:
            failed += 1
            if not args.allow_failures:
                problems.append("writer %d failed: %s" % (m, w["out"]))
            if mine:
                problems.append("writer %d said it failed (%s), yet its record is under %s" %
                                (m, w["out"], ", ".join(mine)))
        else:
            problems.append("writer %d ended with %s without a message: %r %r" %
                            (m, w["rc"], w["out"], w["err"][-300:]))
    killed_kept = sum(1 for w in writers if w["killed"] and owner_names.get(w["marker"]))
    strangers = len(finals) - sum(len(ns) for ns in owner_names.values())

    # A writer that failed on its own (a full disk) removes its temporary file;
    # only a killed writer or a server gone mid-write may leave one.
    if temps and killed == 0 and not args.server_away:
        problems.append("temporary files left: %s" % ", ".join(temps))

    print("  %d written, %d failed with a message, %d killed; %d final names (%d of killed writers, "
          "%d of no writer), %d temporary files; seed %d"
          % (ok, failed, killed, len(finals), killed_kept, strangers, len(temps), seed))

    if args.strace_kill:
        # The kill must have fired, at that call, before the name was taken:
        # the writer's whole record lies in its temporary file, none under a final name.
        for w in (w for w in writers if w["injected"]):
            m, last = w["marker"], (w["calls"][-1]["name"] if w["calls"] else None)
            if not w["killed"]:
                problems.append("writer %d: the kill injected at %s did not fire (it ended with %s: %r)"
                                % (m, args.strace_kill, w["rc"], w["out"]))
            elif last != args.strace_kill:
                problems.append("writer %d died at %s, not at %s" % (m, last, args.strace_kill))
            elif owner_names.get(m):
                problems.append("writer %d, killed at %s, has a record under %s"
                                % (m, args.strace_kill, ", ".join(owner_names[m])))
            elif m not in temp_owner:
                problems.append("writer %d, killed at %s, left no whole temporary file" % (m, args.strace_kill))
        fired = sum(1 for w in writers if w["injected"] and w["killed"])
        print("  the kill at %s fired in %d of %d traced writers" % (
            args.strace_kill, fired, sum(1 for w in writers if w["injected"])))

    if victims:
        phases = {"before its temporary file": 0, "with its temporary file there": 0,
                  "after taking the name": 0, "after it ended": 0}
        timeline = []
        for w in sorted((w for w in writers if w["victim"]), key=lambda w: w.get("kill_at", 0)):
            made, named = steps(w)
            timeline.append("%s/%s/%s" % tuple("-" if t is None else "%.2f" % (t - start_at / 1000)
                                               for t in (made, named, w.get("kill_at"))))
            if not w["killed"]:
                phases["after it ended"] += 1
            elif named is not None:
                phases["after taking the name"] += 1
            elif made is not None:
                phases["with its temporary file there"] += 1
            else:
                phases["before its temporary file"] += 1
        print("  kills landed: " + ", ".join("%d %s" % (n, p) for p, n in phases.items()))
        print("  temporary file made / name taken / killed, in s from the start: " + " ".join(timeline))
        if phases["with its temporary file there"] == 0:
            problems.append("no kill landed while a temporary file existed")

    if args.server_away:
        moments = wait_for_server_back(args.server_away)
        if moments is None:
            problems.append("the server's stop and return were not told")
        else:
            stopped, back = moments
            in_flight = 0
            for w in writers:
                made, named = steps(w)
                ended = w["end"][0] if w["end"] else None
                if made is not None and made < stopped and (named is None or named > stopped) \
                        and ended is not None and ended > stopped:
                    in_flight += 1
            print("  %d of %d writers in the middle of a write (temporary file made, no name yet) when the "
                  "server stopped; it was away %.1f s" % (in_flight, len(writers), back - stopped))
            if in_flight < len(writers) // 2:
                problems.append("only %d writers were in the middle of a write when the server stopped"
                                % in_flight)

    for p in problems:
        print("  FAULT: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
