#!/usr/bin/env bash
# The lab's shared folder, tried for real: a Samba server and an SSH server on
# 127.0.0.1, each share mounted three times (three "computers") through a FUSE
# client (smbnetfs, sshfs), and 3 x 10 writers of the same surname writing
# result records through the project's write probe at the same moment. Rounds:
# five plain ones, writers killed at moments spread over the whole write,
# writers killed as they take the name, the server stopped and restarted while
# writers are in the middle of their writes, and a full disk on the server.
# Every file left is compared byte for byte with what its writer meant (see
# share/writers.py). Before them, the rights of an installed lab on the share
# mounted for the whole computer, and on a student's own mount, with users and
# groups of the check's own (see share/rights.sh). The servers listen on ports
# found free. Every server, mount, user and group is removed on every way out.
#
#   scripts/share-check.sh [PROBE]     (default build-test/tests/shared/lab_write_probe)
#
# PROBE's build folder must also hold program/ (its zorvat-popytka and demo);
# the check builds lab_take_demo and lab_check_record there.
#
# Needs root (tmpfs, FUSE, the servers). Exits 0 when every round holds.
set -euo pipefail

HERE="$(cd "$(dirname "$0")" && pwd)"
PROBE="$(realpath "${1:-$HERE/../build-test/tests/shared/lab_write_probe}")"

if [ "$(id -u)" -ne 0 ]; then
    echo "share-check: needs root (the servers, tmpfs and FUSE mounts)" >&2
    exit 2
fi
[ -x "$PROBE" ] || { echo "share-check: no write probe at $PROBE" >&2; exit 2; }
# The probe's build also gives the programs and the package check's driver,
# which take a test on the share through the real attempt's program.
RIGHTS_BUILD="$(realpath "$(dirname "$PROBE")/../..")"
cmake --build "$RIGHTS_BUILD" --target lab_take_demo lab_check_record -j"$(nproc)" >/dev/null

install_missing() {
    local missing=() pkg
    for pkg in samba smbnetfs sshfs openssh-server openssh-client strace python3 fuse3 procps iproute2 \
               util-linux passwd; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if ! apt-get install -y -q "${missing[@]}"; then
        apt-get update -q
        apt-get install -y -q "${missing[@]}"
    fi
}
install_missing
source "$HERE/share/rights.sh"

T="$(mktemp -d /tmp/lab-share.XXXXXX)"
MOUNTS=()
SMBD_PID=""
SSHD_PID=""

# Ends a server and the session processes it forked, by their ids.
stop_tree() {
    local pid="$1" child
    [ -n "$pid" ] || return 0
    for child in $(pgrep -P "$pid" 2>/dev/null || true); do
        stop_tree "$child"
    done
    kill -9 "$pid" 2>/dev/null || true
}

cleanup() {
    local m
    set +e
    for m in "${MOUNTS[@]}"; do
        fusermount3 -u -z "$m" 2>/dev/null || fusermount -u -z "$m" 2>/dev/null || umount -l "$m" 2>/dev/null
    done
    stop_tree "$SMBD_PID"
    stop_tree "$SSHD_PID"
    umount -l "$T/srv/full" 2>/dev/null
    umount -l "$T/srv" 2>/dev/null
    rights_cleanup
    rm -rf "$T"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$T"/{srv,run,lock,state,cache,private,log,ssh,home/.smb,mnt}
# The share on a tmpfs of its own; a second, small one stands for a full disk.
mount -t tmpfs -o size=64m,mode=0755 lab-share "$T/srv"
mkdir -p "$T/srv/full"
mount -t tmpfs -o size=48k,mode=0755 lab-share-full "$T/srv/full"

# Two ports free now, found by the system (both held open while asked, so they differ).
read -r SMB_PORT SSH_PORT < <(python3 -c '
import socket
held = [socket.socket() for _ in range(2)]
for s in held:
    s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in held))')

sed -e "s|@DIR@|$T|g" -e "s|@PORT@|$SMB_PORT|g" "$HERE/share/smb.conf.in" > "$T/smb.conf"
sed -e "s|@DIR@|$T|g" -e "s|@PORT@|$SSH_PORT|g" "$HERE/share/sshd_config.in" > "$T/sshd_config"
cp "$HERE/share/smbnetfs.conf" "$T/home/.smb/smbnetfs.conf"
cp "$HERE/share/smb-client.conf" "$T/home/.smb/smb.conf"
chmod 600 "$T/home/.smb/"*
ssh-keygen -q -t ed25519 -N '' -f "$T/ssh/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$T/ssh/client_key"
cp "$T/ssh/client_key.pub" "$T/ssh/authorized_keys"
mkdir -p /run/sshd

wait_port() {
    local port="$1" i
    for i in $(seq 1 100); do
        ss -ltn "sport = :$port" 2>/dev/null | grep -q 127.0.0.1 && return 0
        sleep 0.1
    done
    echo "share-check: nothing listens on 127.0.0.1:$port" >&2
    return 1
}

start_smbd() {
    smbd --foreground --no-process-group -s "$T/smb.conf" >>"$T/log/smbd.out" 2>&1 &
    SMBD_PID=$!
    disown "$SMBD_PID" # ended by stop_tree, without the shell's notice
    wait_port "$SMB_PORT"
}
start_sshd() {
    /usr/sbin/sshd -D -e -f "$T/sshd_config" >>"$T/log/sshd.out" 2>&1 &
    SSHD_PID=$!
    disown "$SSHD_PID"
    wait_port "$SSH_PORT"
}

mount_smb() {
    local m="$T/mnt/smb$1"
    mkdir -p "$m"
    HOME="$T/home" smbnetfs "$m" -o "config=$T/home/.smb/smbnetfs.conf,smb_query_browsers=false" \
        >>"$T/log/smbnetfs.out" 2>&1
    MOUNTS+=("$m")
}
mount_ssh() {
    local m="$T/mnt/ssh$1"
    mkdir -p "$m"
    sshfs -p "$SSH_PORT" -o "IdentityFile=$T/ssh/client_key,StrictHostKeyChecking=no" \
        -o "UserKnownHostsFile=/dev/null,BatchMode=yes,reconnect,ServerAliveInterval=2" \
        "root@127.0.0.1:$T/srv" "$m" 2>>"$T/log/sshfs.out"
    MOUNTS+=("$m")
}

start_smbd
start_sshd
for c in 1 2 3; do
    mount_smb "$c"
    mount_ssh "$c"
done

# Where a computer of a client sees the share's folder.
seen() {
    case "$1" in
        smb) echo "$T/mnt/smb$2/127.0.0.1:$SMB_PORT/lab" ;;
        ssh) echo "$T/mnt/ssh$2" ;;
    esac
}

FAILED=0
ROUND=0
RIGHTS=passed
rights_round || RIGHTS=FAILED
# round CLIENT TITLE [--full] [writers.py options]: a fresh folder, the writers,
# the checks; fails when a check fails.
round() {
    local client="$1" title="$2"
    shift 2
    ROUND=$((ROUND + 1))
    local dir="r$ROUND"
    if [ "${1:-}" = "--full" ]; then
        # Each full-disk round starts from the same few free pages.
        dir="full/r$ROUND"
        rm -rf "$T/srv/full/"*
        shift
    fi
    mkdir -p "$T/srv/$dir/Rezult"
    local mounts=() c
    for c in 1 2 3; do
        mounts+=(--mount "$(seen "$client" "$c")/$dir")
    done
    echo "$client: $title"
    python3 "$HERE/share/writers.py" --probe "$PROBE" --server-dir "$T/srv/$dir" "${mounts[@]}" \
        --log-dir "$T/log/r$ROUND" "$@"
}

# The server goes away once most writers are in the middle of their writes
# (each held at its fsync for a time of its own), and comes back two seconds
# later; the writers' logs show who was in the middle when it went.
round_server_away() {
    local client="$1" i
    local start_at=$(($(date +%s%3N) + 2500))
    local moments="$T/log/server-away-$client"
    : > "$moments"
    round "$client" "the server stopped and restarted mid-write" --allow-failures --server-away "$moments" \
        --start-at "$start_at" &
    local writers=$!
    for i in $(seq 1 600); do
        grep -q '^ready ' "$moments" && break
        sleep 0.05
    done
    if [ "$client" = smb ]; then
        stop_tree "$SMBD_PID"; echo "stopped $(date +%s.%N)" >> "$moments"; sleep 2; start_smbd
    else
        stop_tree "$SSHD_PID"; echo "stopped $(date +%s.%N)" >> "$moments"; sleep 2; start_sshd
    fi
    echo "back $(date +%s.%N)" >> "$moments"
    wait "$writers" || FAILED=$((FAILED + 1))
    ROUND=$((ROUND + 1)) # counted in the background's copy only
}

for client in smb ssh; do
    for n in 1 2 3 4 5; do
        round "$client" "3 x 10 writers at once, run $n" || FAILED=$((FAILED + 1))
    done
    round "$client" "10 of 30 writers killed at moments spread over the whole write" --kill 10 || FAILED=$((FAILED + 1))
    # The step that gives the name: a hard link over sshfs, a rename over smbnetfs.
    call=rename
    [ "$client" = ssh ] && call=link
    round "$client" "a writer on each computer killed as it takes the name" --strace-kill "$call" \
        || FAILED=$((FAILED + 1))
    round "$client" "a full disk on the server" --full --allow-failures || FAILED=$((FAILED + 1))
    round_server_away "$client"
done

if [ "$FAILED" -ne 0 ] || [ "$RIGHTS" != passed ]; then
    echo "share-check: the rights $RIGHTS; $FAILED of $ROUND rounds failed"
    exit 1
fi
echo "share-check: the rights and all $ROUND rounds passed"
