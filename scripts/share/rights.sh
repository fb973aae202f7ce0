# The rights of an installed lab on the school's share, sourced by
# share-check.sh once its SSH server runs ($T, $SSH_PORT, $PROBE, MOUNTS, and
# RIGHTS_BUILD: the build with program/ and dist/lab_take_demo,
# dist/lab_check_record).
#
# The share is mounted for the whole computer by root, as the administrator's
# guide mounts it with cifs: every file shown as root's, of one group, with
# the modes the mount gives (allow_other, so that every user reaches it, and
# default_permissions, so that the kernel checks those modes). A lab computer
# mounts Tests/ for the exam group (students list it, only the exam group
# reads a test) and Rezult/ and Otchety/ for the exam group alone; the
# teacher's computer mounts Rezult/ for the teachers' group to read. cifs
# gives every file file_mode and every folder dir_mode; sshfs gives the
# server's modes, or one umask for both: so Rezult/ and Otchety/ take
# umask=0007 (0770 for both, as dir_mode=0770, file_mode=0660 allow the
# same), and the server's Tests/ is 0755 with its test 0640, as dir_mode=0755,
# file_mode=0640 show them.
#
# There a process of the exam group (setpriv --egid, as a set-group-ID
# program runs) reads the test and writes a result, and the real
# zorvat-popytka, set-group-ID to the group, keeps a student's attempt at the
# demo test through the runner's windows.
#
# Then a student's own mount (smbnetfs or sshfs run by the student, here in a
# mount namespace of its own where the student may open /dev/fuse, as on a
# Debian desktop): the student reads the test, a process of the exam group
# cannot even reach the mount, and the attempt's keeper says it has no right
# to read the test ("не удаётся открыть: у программы тестирования нет прав").

RIGHTS_EXAM=labshare-exam
RIGHTS_TEACHERS=labshare-teach
RIGHTS_STUDENT=labshare-st
RIGHTS_STUDENT2=labshare-st2
RIGHTS_TEACHER=labshare-t

# Where the users reach: the mounts and the users' homes ($T is root's alone).
RIGHTS_DIR=""

rights_cleanup() {
    local user group m
    if [ -n "$RIGHTS_DIR" ]; then
        for m in "$RIGHTS_DIR"/mnt/*/* "$RIGHTS_DIR"/mnt/own; do
            mountpoint -q "$m" 2>/dev/null && { fusermount3 -u -z "$m" 2>/dev/null || umount -l "$m"; }
        done
        rm -rf "$RIGHTS_DIR"
        RIGHTS_DIR=""
    fi
    for user in "$RIGHTS_STUDENT" "$RIGHTS_STUDENT2" "$RIGHTS_TEACHER"; do
        getent passwd "$user" >/dev/null && userdel "$user" 2>/dev/null
    done
    for group in "$RIGHTS_EXAM" "$RIGHTS_TEACHERS"; do
        getent group "$group" >/dev/null && groupdel "$group" 2>/dev/null
    done
    return 0
}

# as USER CMD...: a student's or teacher's process with a fresh login's groups
# and a headless Qt.
as() {
    local user=$1
    shift
    setpriv --reuid="$user" --regid="$user" --init-groups env -i PATH=/usr/bin:/bin \
        HOME="$RIGHTS_DIR/home-$user" XDG_RUNTIME_DIR="$RIGHTS_DIR/home-$user" LANG=C.UTF-8 \
        QT_QPA_PLATFORM=offscreen "$@"
}
# as_exam USER CMD...: what a set-group-ID program of the exam group runs as
# when USER starts it: the user's own uid, groups and real gid, the exam group
# as its effective gid.
as_exam() {
    local user=$1
    shift
    setpriv --reuid="$user" --rgid="$user" --egid="$RIGHTS_EXAM" --init-groups env -i PATH=/usr/bin:/bin "$@"
}

# reads_same as|as_exam USER FILE COPY: what the process reads of FILE is COPY
# (which lies where only root reads).
reads_same() {
    "$1" "$2" cat "$3" | cmp -s - "$4"
}

RIGHTS_FAILED=0
rights_expect() {
    local want=$1 what=$2
    shift 2
    local got=refused
    "$@" >/dev/null 2>&1 && got=allowed
    if [ "$got" = "$want" ]; then
        echo "  $want: $what"
    else
        echo "  FAILED: $what was $got" >&2
        RIGHTS_FAILED=$((RIGHTS_FAILED + 1))
    fi
}

# mount_for_computer WHERE FOLDER GROUP [UMASK]: FOLDER of the share at WHERE.
mount_for_computer() {
    local where=$1 folder=$2 group=$3 umask=${4:-}
    local modes=()
    [ -n "$umask" ] && modes=(-o "umask=$umask")
    mkdir -p "$where"
    sshfs -p "$SSH_PORT" -o "IdentityFile=$T/ssh/client_key,StrictHostKeyChecking=no" \
        -o "UserKnownHostsFile=/dev/null,BatchMode=yes" \
        -o "allow_other,default_permissions,uid=0,gid=$(getent group "$group" | cut -d: -f3)" \
        "${modes[@]}" "root@127.0.0.1:$T/srv/lab/$folder" "$where" 2>>"$T/log/sshfs.out"
    MOUNTS+=("$where")
}

rights_round() {
    echo "rights: a lab on the share mounted for the whole computer"
    rights_cleanup
    # Outside /tmp: set-group-ID, the attempt's program works only in a folder
    # whose every parent only root may change.
    RIGHTS_DIR=$(mktemp -d /run/lab-rights.XXXXXX)
    chmod 755 "$RIGHTS_DIR"
    local R=$RIGHTS_DIR
    groupadd --system "$RIGHTS_EXAM"
    groupadd --system "$RIGHTS_TEACHERS"
    local user
    for user in "$RIGHTS_STUDENT" "$RIGHTS_STUDENT2" "$RIGHTS_TEACHER"; do
        useradd --no-create-home --home-dir "$R/home-$user" --shell /usr/sbin/nologin "$user"
        install -d -m 700 -o "$user" -g "$user" "$R/home-$user"
    done
    usermod -a -G "$RIGHTS_TEACHERS" "$RIGHTS_TEACHER"

    local srv="$T/srv/lab"
    mkdir -p "$srv/Tests" "$srv/Rezult" "$srv/Otchety"
    "$PROBE" test "$srv/Tests/Физика.tst" 5 >/dev/null
    chmod 0755 "$srv/Tests"
    chmod 0640 "$srv/Tests/Физика.tst"

    # The lab computer and the teacher's computer.
    local pc="$R/mnt/pc" teacher="$R/mnt/teacher"
    mount_for_computer "$pc/Tests" Tests "$RIGHTS_EXAM"
    mount_for_computer "$pc/Rezult" Rezult "$RIGHTS_EXAM" 0007
    mount_for_computer "$pc/Otchety" Otchety "$RIGHTS_EXAM" 0007
    mount_for_computer "$teacher/Rezult" Rezult "$RIGHTS_TEACHERS" 0027

    local test="$pc/Tests/Физика.tst" st="$RIGHTS_STUDENT"
    rights_expect allowed "a student lists the tests" as "$st" sh -c 'ls "$1" | grep -qx Физика.tst' sh "$pc/Tests"
    rights_expect refused "a student reads a test's bytes" as "$st" cat "$test"
    rights_expect refused "a student copies a test" as "$st" cp "$test" "$R/home-$st/copy.tst"
    local folder
    for folder in Rezult Otchety; do
        rights_expect refused "a student lists $folder/" as "$st" ls "$pc/$folder"
        rights_expect refused "a student writes into $folder/" as "$st" touch "$pc/$folder/Иванов_12-00-00.tst"
    done

    rights_expect allowed "the exam group reads the test" reads_same as_exam "$st" "$test" "$srv/Tests/Физика.tst"
    # A record to copy (the probe of the test build cannot run so: its leak
    # checker needs to trace it, which a process of two groups forbids).
    local name=Иванов_12-00-00.tst
    mkdir -p "$R/Rezult"
    "$PROBE" results "$R" Иванов 7 >/dev/null
    chmod -R a+rX "$R/Rezult"
    rights_expect allowed "the exam group writes a result" as_exam "$st" cp "$R/Rezult/$name" "$pc/Rezult/$name"
    if [ -s "$srv/Rezult/$name" ]; then
        rights_expect allowed "the result is on the server" cmp "$R/Rezult/$name" "$srv/Rezult/$name"
        rights_expect refused "a student reads the result by its name" as "$st" cat "$pc/Rezult/$name"
        rights_expect refused "a student removes the result" as "$st" rm -f "$pc/Rezult/$name"
        rights_expect allowed "the teacher's computer lists the results" \
            as "$RIGHTS_TEACHER" sh -c 'ls "$1" | grep -qx "$2"' sh "$teacher/Rezult" "$name"
        rights_expect allowed "the teacher reads the result" \
            reads_same as "$RIGHTS_TEACHER" "$teacher/Rezult/$name" "$srv/Rezult/$name"
        rights_expect refused "the teacher changes the result" \
            as "$RIGHTS_TEACHER" sh -c 'echo x >> "$1"' sh "$teacher/Rezult/$name"
        rights_expect refused "a student lists the teacher's mount" as "$st" ls "$teacher/Rezult"
        # A checkpoint is renamed and removed by the attempt of whoever
        # continues it: another student's exam process may.
        rights_expect allowed "another student's exam process renames the file" \
            as_exam "$RIGHTS_STUDENT2" mv "$pc/Rezult/$name" "$pc/Rezult/$name.chk"
        rights_expect allowed "and removes it" as_exam "$RIGHTS_STUDENT2" rm "$pc/Rezult/$name.chk"
    fi

    # The real attempt's program, set-group-ID to the exam group, in a program
    # folder whose Tests/, Picture/, Rezult/ and Otchety/ are these mounts: a
    # student takes the demo test through the runner's windows, and the record
    # on the server is the one the test's key gives.
    mkdir -p "$srv/Picture"
    install -m 0640 "$RIGHTS_BUILD/program/Tests/Demo.tst" "$srv/Tests/Demo.tst"
    install -m 0644 "$RIGHTS_BUILD"/program/Picture/*.jpg "$srv/Picture/"
    mount_for_computer "$pc/Picture" Picture "$RIGHTS_TEACHERS"
    install -o root -g "$RIGHTS_EXAM" -m 2755 "$RIGHTS_BUILD/program/zorvat-popytka" "$pc/zorvat-popytka"
    # (The keeper of the test build, set-group-ID and untraceable, has its leak
    # checker say so on standard error as it ends; the attempt is not touched.)
    local taken
    if taken=$(as "$st" "$RIGHTS_BUILD/dist/lab_take_demo" "$pc" Иванов Иван Иванович 2>"$T/log/take.out") &&
        taken=$(basename "$(head -n 1 <<<"$taken")") &&
        "$RIGHTS_BUILD/dist/lab_check_record" "$srv/Rezult/$taken" "$srv/Tests/Demo.tst" Иванов Иван Иванович \
            >/dev/null; then
        echo "  allowed: a student takes the demo test through zorvat-popytka ($taken, scored right)"
    else
        echo "  FAILED: a student could not take the demo test: $taken $(cat "$T/log/take.out")" >&2
        RIGHTS_FAILED=$((RIGHTS_FAILED + 1))
    fi

    # The student's own mount of the same share.
    local own="$R/mnt/own"
    mkdir -p "$own"
    chown "$st" "$own"
    install -m 600 -o "$st" "$T/ssh/client_key" "$R/home-$st/key"
    # The device node only this namespace's /dev/fuse leads to ($T is root's).
    mknod -m 666 "$T/fuse" c 10 229
    # A program folder whose data folders lead into that mount.
    local own_pc="$R/own-pc" folder
    mkdir -p "$own_pc"
    install -o root -g "$RIGHTS_EXAM" -m 2755 "$RIGHTS_BUILD/program/zorvat-popytka" "$own_pc/zorvat-popytka"
    for folder in Tests Picture Rezult Otchety; do
        ln -s "$own/$folder" "$own_pc/$folder"
    done
    local log="$T/log/own-mount.out"
    if unshare --mount --propagation private sh -c '
        set -e
        T=$1 st=$2 exam=$3 port=$4 own=$5 home=$6 take=$7 own_pc=$8
        mount --bind "$T/fuse" /dev/fuse
        student() {
            setpriv --reuid="$st" --regid="$st" --init-groups env -i PATH=/usr/bin:/bin HOME="$home" \
                XDG_RUNTIME_DIR="$home" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$@"
        }
        student sshfs -p "$port" -o "IdentityFile=$home/key,StrictHostKeyChecking=no" \
            -o "UserKnownHostsFile=/dev/null,BatchMode=yes" "root@127.0.0.1:$T/srv/lab" "$own"
        status=0
        student cat "$own/Tests/Физика.tst" | cmp - "$T/srv/lab/Tests/Физика.tst" && echo "student reads" || status=1
        setpriv --reuid="$st" --rgid="$st" --egid="$exam" --init-groups ls "$own" \
            && { echo "exam group reached it"; status=1; } || echo "exam group refused"
        if student "$take" "$own_pc" Петров Пётр Петрович 2>/dev/null; then
            echo "the runner took a test it cannot have read"
            status=1
        fi
        student fusermount3 -u "$own"
        exit $status
    ' sh "$T" "$st" "$RIGHTS_EXAM" "$SSH_PORT" "$own" "$R/home-$st" "$RIGHTS_BUILD/dist/lab_take_demo" \
        "$own_pc" >"$log" 2>&1 &&
        grep -qE "не удаётся открыть: у программы тестирования нет прав|запущена не из папки, в которую её установили" "$log"; then
        echo "  a student's own mount: the student reads the test, the exam group cannot reach it;"
        echo "  the runner says: $(sed -n 's/^  //p' "$log" | paste -sd' ')"
    else
        echo "  FAILED: a student's own mount: $(tr '\n' ' ' < "$log")" >&2
        RIGHTS_FAILED=$((RIGHTS_FAILED + 1))
    fi

    rm -f "$T/fuse"
    rights_cleanup
    [ "$RIGHTS_FAILED" -eq 0 ]
}
