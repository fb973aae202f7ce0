#!/usr/bin/env bash
# The package's check, run by CI as root on a machine without the package:
# builds the Debian package, runs lintian, desktop-file-validate and
# appstreamcli on it, installs it, and checks the rights it gives: two students
# (each a new user of their own) take the demo test through the runner's
# windows offscreen, whose attempts the set-group-ID attempt's program scores
# and records; one leaves an attempt unfinished. As a student it proves
# refused: reading a test, listing or writing into Rezult/ and Otchety/,
# changing or removing their own record or report or the other's, reaching
# the checkpoint; as a teacher, allowed: reading every result, and saving a
# new test with Kelmis that a student then takes but cannot read. It starts
# every launcher's Exec line as a student, takes the data back to the rights
# version 1.0-1 left and configures the package again (as the upgrade from it
# does), after which the unfinished attempt is continued and recorded, keeps
# an administrator's dpkg-statoverride, removes and purges the
# package, and checks after each that every result, report and test is still
# there. The users, the groups and the data folder it made are removed at the
# end.
set -euo pipefail
cd "$(dirname "$0")/.."

NAME=lab-testirovanie
DATA=/var/lib/$NAME
PROGRAM_DIR=/usr/lib/$NAME
ATTEMPT=$PROGRAM_DIR/zorvat-popytka
GROUP=lab-teachers
EXAM=lab-exam
STUDENT_A=labcheck-a
STUDENT_B=labcheck-b
TEACHER=labcheck-t
build=build-pkg

fail() { echo "package check: FAILED: $*" >&2; exit 1; }
step() { echo "== $*"; }

[ "$(id -u)" -eq 0 ] || fail "run as root (it installs the package and adds users)"
if dpkg-query -W -f='${Status}' "$NAME" 2>/dev/null | grep -q installed || [ -e "$DATA" ]; then
    fail "$NAME is installed or $DATA exists: the check would touch a real installation"
fi
groups_made=()
for group in "$GROUP" "$EXAM"; do
    getent group "$group" >/dev/null || groups_made+=("$group")
done

source scripts/packages.sh
LAB_PACKAGES+=(lintian desktop-file-utils appstream util-linux passwd procps)
lab_install_packages

work=$(mktemp -d)
chmod 755 "$work"
cleanup() {
    set +e
    for user in "$STUDENT_A" "$STUDENT_B" "$TEACHER"; do
        getent passwd "$user" >/dev/null && userdel "$user"
    done
    if dpkg-query -W -f='${Status}' "$NAME" 2>/dev/null | grep -q "ok installed\|config-files"; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "$NAME" >/dev/null
    fi
    dpkg-statoverride --list "$DATA/Tests" >/dev/null 2>&1 && dpkg-statoverride --remove "$DATA/Tests"
    rm -rf "$DATA" "$work"
    for group in "${groups_made[@]}"; do
        getent group "$group" >/dev/null && groupdel "$group"
    done
}
trap cleanup EXIT

step "building the package"
scripts/package.sh "$build"
deb=$(ls "$build"/${NAME}_*.deb)
cmake --build "$build" --target lab_take_demo lab_check_record -j"$(nproc)"
install -m 755 "$build/dist/lab_take_demo" "$work/lab_take_demo"
check_record="$build/dist/lab_check_record"

step "lintian"
lintian --info --display-level ">=warning" --fail-on error "$deb"

step "desktop-file-validate and appstreamcli"
dpkg-deb -x "$deb" "$work/unpacked"
desktops=("$work"/unpacked/usr/share/applications/*.desktop)
[ ${#desktops[@]} -eq 3 ] || fail "expected three launchers, found ${#desktops[@]}"
desktop-file-validate "${desktops[@]}"
appstreamcli validate --no-net "$work"/unpacked/usr/share/metainfo/*.metainfo.xml

step "Itogi's library of charts and printing"
# Itogi loads it from its folder; dpkg-shlibdeps sees Qt Charts and Qt Print
# Support only through it.
[ -f "$work/unpacked$PROGRAM_DIR/libitogi-grafika.so" ] || fail "$PROGRAM_DIR/libitogi-grafika.so is not in the package"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6charts6 libqt6printsupport6; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

# rights PATH: "owner:group mode", then the ACL's entries with their
# effective rights, in getfacl's order, on one line
# ("root:lab-exam 2770 user::rwx,group::rwx,...").
rights() {
    echo "$(stat -c '%U:%G %a' "$1") $(getfacl --absolute-names --omit-header "$1" |
        sed -E -e 's/^([^#]*:)[rwx-]{3}[[:space:]]*#effective:([rwx-]{3})$/\1\2/' -e '/^$/d' | paste -sd,)"
}
# has_rights PATH OWNER:GROUP MODE [ACL]: fails the check with what PATH has.
has_rights() {
    local want="$2 $3"
    [ -n "${4:-}" ] && want="$want $4"
    local got
    got=$(rights "$1")
    [ -n "${4:-}" ] || got=${got% *}
    [ "$got" = "$want" ] || fail "$1 has $got, not $want"
}
TESTS_ACL="user::rwx,group::rwx,group:$EXAM:r-x,mask::rwx,other::r-x"
TESTS_ACL="$TESTS_ACL,default:user::rwx,default:group::rwx,default:group:$EXAM:r-x,default:mask::rwx,default:other::---"
WRITTEN_ACL="user::rwx,group::rwx,group:$GROUP:r-x,mask::rwx,other::---"
WRITTEN_ACL="$WRITTEN_ACL,default:user::rwx,default:group::rwx,default:group:$GROUP:r-x,default:mask::rwx,default:other::---"
TEST_FILE_ACL="user::rw-,group::rw-,group:$EXAM:r--,mask::rw-,other::---"
WRITTEN_FILE_ACL="user::rw-,group::rw-,group:$GROUP:r--,mask::rw-,other::---"
# The rights postinst gives; a file of Rezult/ or Otchety/ belongs to the
# student who wrote it.
check_rights() {
    has_rights "$DATA" root:root 755
    has_rights "$DATA/Tests" "root:$GROUP" 2775 "$TESTS_ACL"
    has_rights "$DATA/Picture" "root:$GROUP" 2775
    has_rights "$DATA/Rezult" "root:$EXAM" 2770 "$WRITTEN_ACL"
    has_rights "$DATA/Otchety" "root:$EXAM" 2770 "$WRITTEN_ACL"
    has_rights "$ATTEMPT" "root:$EXAM" 2755
    local file
    while IFS= read -r -d '' file; do
        [ "$(rights "$file" | cut -d' ' -f2-)" = "660 $TEST_FILE_ACL" ] || fail "$file has $(rights "$file")"
    done < <(find "$DATA/Tests" -type f -print0)
    while IFS= read -r -d '' file; do
        [ "$(rights "$file" | cut -d' ' -f2-)" = "660 $WRITTEN_FILE_ACL" ] || fail "$file has $(rights "$file")"
        [ "$(stat -c %G "$file")" = "$EXAM" ] || fail "$file is not of the group $EXAM"
    done < <(find "$DATA/Rezult" "$DATA/Otchety" -type f -print0)
}

step "installing"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$deb" >/dev/null
for folder in Tests Picture Rezult Otchety; do
    [ -d "$PROGRAM_DIR/$folder" ] || fail "$PROGRAM_DIR/$folder does not lead to a folder"
done
[ -f "$DATA/Tests/Demo.tst" ] || fail "the demo test was not put in place"
[ "$(dpkg-statoverride --list "$ATTEMPT")" = "root $EXAM 2755 $ATTEMPT" ] ||
    fail "no dpkg-statoverride for $ATTEMPT"
check_rights

for user in "$STUDENT_A" "$STUDENT_B" "$TEACHER"; do
    useradd --create-home --home-dir "$work/home-$user" --shell /bin/sh "$user"
    install -d -m 700 -o "$user" -g "$user" "$work/home-$user/run"
done
usermod -a -G "$GROUP" "$TEACHER"

# Runs a command as the user, with a fresh login's groups and a headless Qt.
as() {
    local user=$1
    shift
    setpriv --reuid="$user" --regid="$user" --init-groups \
        env -i PATH=/usr/bin:/bin HOME="$work/home-$user" XDG_RUNTIME_DIR="$work/home-$user/run" \
        LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$@"
}
# Succeeds when the command, run as the user, is refused.
refused() {
    local user=$1
    shift
    if as "$user" "$@" 2>/dev/null; then
        fail "$user was allowed: $*"
    fi
}
# take USER TEST [--continue] [--shown FILE] SURNAME NAME PATRONYMIC: the test taken through
# the runner's windows; sets results and report to the files written, and checks the
# record against the test's key and that the report names the account.
take() {
    local user=$1 test=$2
    shift 2
    local options=()
    while :; do
        case "$1" in
            --continue) options+=(--continue); shift ;;
            --shown) options+=(--shown "$2"); shift 2 ;;
            *) break ;;
        esac
    done
    local files
    mapfile -t files < <(as "$user" "$work/lab_take_demo" --test "$test" "${options[@]}" "$PROGRAM_DIR" "$@")
    [ ${#files[@]} -eq 2 ] || fail "$user's attempt at $test was not written: ${files[*]}"
    results=$(realpath "${files[0]}")
    report=$(realpath "${files[1]}")
    case "$results" in "$DATA/Rezult/"*) ;; *) fail "results file outside Rezult: $results" ;; esac
    case "$report" in "$DATA/Otchety/"*) ;; *) fail "text report outside Otchety: $report" ;; esac
    [ "$(stat -c %U "$results")" = "$user" ] || fail "the results file is not the student's"
    "$check_record" "$results" "$DATA/Tests/$test" "$@" || fail "$user's record of $test is wrong"
    iconv -f CP1251 -t UTF-8 "$report" | tr -d '\r' | grep -qx "Учётная запись: $user" ||
        fail "the text report does not name the account $user"
}

step "two students take the demo test"
take "$STUDENT_A" Demo.tst Иванов Иван Иванович
a_result=$results
a_report=$report
take "$STUDENT_B" Demo.tst Иванов Пётр Петрович
b_result=$results
[ "$b_result" != "$a_result" ] || fail "the second attempt took the first's file"
sums=$(sha256sum "$a_result" "$a_report")

step "the test's rules: what the report shows, and the attempts an account may begin"
# rules TEXT: the teacher writes Demo.rules beside the demo test.
rules() {
    printf '%s\n' "$1" | as "$TEACHER" tee "$DATA/Tests/Demo.rules" >/dev/null ||
        fail "the teacher cannot write the rules"
}
shown="$work/home-$STUDENT_B/shown.txt"
for outcome in статусы процент ничего; do
    rules "итог = $outcome"
    take "$STUDENT_B" Demo.tst --shown "$shown" Сидоров Сидор Сидорович
    case $outcome in
        статусы) grep -q ',  Статус = ' "$shown" ;;
        процент) ! grep -q 'Статус' "$shown" && grep -q '^Номер вопроса = [0-9]*,  Ответ = [1-4]$' "$shown" &&
                  grep -q '^Процент правильных ответов = [0-9]*[.,][0-9][0-9] %$' "$shown" ;;
        ничего) grep -qx 'Ваши ответы записаны.' "$shown" && ! grep -q '%' "$shown" ;;
    esac || fail "the report under «итог = $outcome» showed: $(cat "$shown")"
done
refused "$STUDENT_B" cat "$DATA/Tests/Demo.rules"
rules "$(printf 'попыток = 1\nитог = процент')"
take "$STUDENT_B" Demo.tst Экзаменов Эрик Эрикович
before=$(ls -A "$DATA/Rezult" | wc -l)
if out=$(as "$STUDENT_B" "$work/lab_take_demo" "$PROGRAM_DIR" Выдуманный Вымысел Вымыслович); then
    fail "a second attempt at the exam was taken under made-up names"
fi
echo "$out" | grep -q 'начинать больше нельзя' || fail "the second attempt was not refused as it should be: $out"
[ "$(ls -A "$DATA/Rezult" | wc -l)" = "$before" ] || fail "the refused attempt left a file in Rezult"
as "$TEACHER" rm "$DATA/Tests/Demo.rules"

step "the keeper refuses tight resource limits"
before=$(ls -A "$DATA/Rezult" | wc -l)
if out=$(as "$STUDENT_A" prlimit --fsize=2048:2048 "$work/lab_take_demo" "$PROGRAM_DIR" Лимитов Лев Львович); then
    fail "an attempt was taken under a file-size limit of 2 KiB"
fi
echo "$out" | grep -q 'размер записываемого файла' || fail "the limit was not told: $out"
[ "$(ls -A "$DATA/Rezult" | wc -l)" = "$before" ] || fail "the attempt under the limit left a file in Rezult"

step "a student leaves an attempt unfinished"
as "$STUDENT_A" "$work/lab_take_demo" --leave-after 3 "$PROGRAM_DIR" Петров Пётр Петрович >/dev/null ||
    fail "the unfinished attempt did not start"
# The keeper, left without its window, keeps the checkpoint and ends.
for _ in $(seq 100); do
    pgrep -u "$STUDENT_A" -x zorvat-popytka >/dev/null || break
    sleep 0.1
done
mapfile -t checkpoints < <(find "$DATA/Rezult" -maxdepth 1 -name 'петров_*.chk')
[ ${#checkpoints[@]} -eq 1 ] || fail "expected one checkpoint, found ${#checkpoints[@]}"
checkpoint=${checkpoints[0]}
[ "$(stat -c %U "$checkpoint")" = "$STUDENT_A" ] || fail "the checkpoint is not the student's"
check_rights

step "another account with the same names takes an attempt of its own"
kept=$(sha256sum "$checkpoint")
take "$STUDENT_B" Demo.tst Петров Пётр Петрович
echo "$kept" | sha256sum --check --quiet || fail "the other account's attempt touched the classmate's checkpoint"

step "the exam group with a member stops the configuration"
gpasswd -a "$STUDENT_B" "$EXAM" >/dev/null
if /var/lib/dpkg/info/"$NAME".postinst configure 2>"$work/postinst.txt"; then
    fail "postinst accepted a member of $EXAM"
fi
grep -q "must have no members" "$work/postinst.txt" || fail "postinst did not say why: $(cat "$work/postinst.txt")"
gpasswd -d "$STUDENT_B" "$EXAM" >/dev/null

step "students can neither read a test nor reach Rezult and Otchety"
for student in "$STUDENT_A" "$STUDENT_B"; do
    as "$student" ls "$DATA/Tests" | grep -qx Demo.tst || fail "$student cannot list the tests"
    refused "$student" cat "$DATA/Tests/Demo.tst"
    refused "$student" cp "$DATA/Tests/Demo.tst" "$work/home-$student/copy.tst"
    refused "$student" cat "$PROGRAM_DIR/Tests/Demo.tst"
    for folder in Rezult Otchety; do
        refused "$student" ls "$DATA/$folder"
        refused "$student" touch "$DATA/$folder/Иванов_12-00-00.tst"
        refused "$student" cp "$work/lab_take_demo" "$DATA/$folder/.lab-aaaaaa"
        refused "$student" mkdir "$DATA/$folder/new"
    done
done
# The first student's own record and report, and the checkpoint, belong to
# them, and still they can neither read, change, replace, remove nor chmod them.
for file in "$a_result" "$a_report" "$checkpoint"; do
    for student in "$STUDENT_A" "$STUDENT_B"; do
        refused "$student" cat "$file"
        refused "$student" stat "$file"
        refused "$student" rm -f "$file"
        refused "$student" mv "$file" "$file.moved"
        refused "$student" sh -c 'echo x >> "$1"' sh "$file"
        refused "$student" truncate -s 0 "$file"
        refused "$student" chmod 0666 "$file"
        refused "$student" ln "$file" "$work/home-$student/link"
        refused "$student" mv -f "$b_result" "$file"
    done
done
refused "$STUDENT_B" sh -c 'echo x >> "$1"' sh "$DATA/Tests/Demo.tst"
refused "$STUDENT_B" rm -f "$DATA/Tests/Demo.tst" "$DATA/Picture/doli.jpg"
refused "$STUDENT_B" cp "$DATA/Tests/Demo.tst" "$DATA/Tests/Copy.tst"
refused "$STUDENT_B" cp "$DATA/Picture/doli.jpg" "$DATA/Tests/Copy.tst"
refused "$STUDENT_B" cp "$work/lab_take_demo" "$PROGRAM_DIR/qt.conf"
refused "$STUDENT_B" rm -f "$PROGRAM_DIR/Zorvat"
echo "$sums" | sha256sum --check --quiet || fail "the first student's files changed"

step "a teacher reads every result and saves a new test"
as "$TEACHER" ls "$DATA/Rezult" | grep -qx "$(basename "$a_result")" || fail "the teacher cannot list Rezult"
as "$TEACHER" cat "$a_result" | cmp - "$a_result" || fail "the teacher cannot read a result"
as "$TEACHER" cat "$a_report" | cmp - "$a_report" || fail "the teacher cannot read a report"
refused "$TEACHER" touch "$DATA/Rezult/Иванов_12-00-00.tst"
refused "$TEACHER" rm -f "$a_result"
as "$TEACHER" Itogi --csv "$work/home-$TEACHER/journal.csv" 2>"$work/itogi.txt" || fail "Itogi --csv failed"
grep -q "Прочитано: 7 результатов из 7 файлов, пропущено 0" "$work/itogi.txt" ||
    fail "Itogi as teacher: $(cat "$work/itogi.txt")"
# Each attempt with the account that took it, read from the text reports.
for student in "$STUDENT_A" "$STUDENT_B"; do
    grep -q "$student" "$work/home-$TEACHER/journal.csv" ||
        fail "Itogi's journal does not show the account $student"
done
as "$TEACHER" cp "$DATA/Tests/Demo.tst" "$DATA/Tests/Copy.tst" || fail "the teacher cannot add a test"
as "$TEACHER" Kelmis --convert "$DATA/Tests/Demo.tst" "$work/home-$TEACHER/demo.gift" 2>/dev/null ||
    fail "Kelmis --convert failed"
# A new test, saved by the editor's own code with the teacher's usual umask.
cat > "$work/home-$TEACHER/fizika.gift" <<'EOF'
$CATEGORY: Физика

Единица силы тока? {
=ампер
~вольт
~ом
}

Единица напряжения? {
~ампер
=вольт
~ом
}

Единица сопротивления? {
~ампер
~вольт
=ом
~ватт
}
EOF
chown "$TEACHER" "$work/home-$TEACHER/fizika.gift"
as "$TEACHER" sh -c 'umask 022; exec Kelmis --convert "$1" "$2" --minutes 5' sh \
    "$work/home-$TEACHER/fizika.gift" "$DATA/Tests/Физика.tst" 2>/dev/null || fail "the teacher's Kelmis did not save the test"
[ "$(stat -c %U "$DATA/Tests/Физика.tst")" = "$TEACHER" ] || fail "the new test is not the teacher's"
check_rights
refused "$STUDENT_B" cat "$DATA/Tests/Физика.tst"
take "$STUDENT_B" Физика.tst Сидоров Сидор Сидорович
fizika_result=$results
sums=$(sha256sum "$a_result" "$a_report" "$fizika_result" "$checkpoint" "$DATA/Tests/Физика.tst")

step "the launchers start as a student"
for desktop in /usr/share/applications/org.example.labtesting.*.desktop; do
    exec_line=$(sed -n 's/^Exec=//p' "$desktop")
    set +e
    as "$STUDENT_A" timeout 4 $exec_line >/dev/null 2>"$work/start.txt"
    rc=$?
    set -e
    [ $rc -eq 124 ] || fail "$exec_line ended with $rc before it was stopped: $(cat "$work/start.txt")"
done

step "upgrading keeps the results, the tests and the rights"
as "$TEACHER" rm "$DATA/Picture/doli.jpg" || fail "the teacher cannot remove a picture"
dpkg -i "$deb" >/dev/null # configures over the installed version, as an upgrade does
echo "$sums" | sha256sum --check --quiet || fail "upgrading changed the results"
[ -f "$DATA/Tests/Copy.tst" ] || fail "upgrading lost a test"
[ ! -e "$DATA/Picture/doli.jpg" ] || fail "upgrading put back a picture the teacher removed"
check_rights

step "upgrading from the rights of version 1.0-1"
# What version 1.0-1's postinst left: no ACLs, Tests/ 2775 with 0664 tests,
# Rezult/ and Otchety/ root:lab-teachers 3773 with the students' files 0644
# of the group lab-teachers (the folder's setgid bit, the umask 022).
setfacl -R -b "$DATA"
chown "root:$GROUP" "$DATA/Rezult" "$DATA/Otchety"
chmod 3773 "$DATA/Rezult" "$DATA/Otchety"
find "$DATA/Tests" -type f -exec chmod 0664 {} +
find "$DATA/Rezult" "$DATA/Otchety" -type f -exec chgrp "$GROUP" {} + -exec chmod 0644 {} +
refused "$STUDENT_B" ls "$DATA/Rezult" # the teachers' listing only, as then
as "$STUDENT_B" cat "$DATA/Tests/Demo.tst" >/dev/null || fail "the old rights were not made"
dpkg -i "$deb" >/dev/null
echo "$sums" | sha256sum --check --quiet || fail "upgrading from 1.0-1 changed a file"
check_rights
refused "$STUDENT_B" cat "$DATA/Tests/Физика.tst"
refused "$STUDENT_A" cat "$checkpoint"
as "$TEACHER" cat "$fizika_result" | cmp - "$fizika_result" || fail "the teacher cannot read a result after the upgrade"

step "the attempt interrupted before the upgrade is continued after it"
take "$STUDENT_A" Demo.tst --continue Петров Пётр Петрович
iconv -f CP1251 -t UTF-8 "$report" | grep -q "^Попытка продолжена после перерыва" ||
    fail "the report does not say the attempt was continued"
[ ! -e "$checkpoint" ] || fail "the continued attempt's checkpoint is still there"
sums=$(sha256sum "$a_result" "$a_report" "$fizika_result" "$results" "$DATA/Tests/Физика.tst")
check_rights

step "an administrator's dpkg-statoverride is kept"
dpkg-statoverride --update --add "$TEACHER" "$GROUP" 2755 "$DATA/Tests"
dpkg -i "$deb" >/dev/null
[ "$(stat -c '%U:%G %a' "$DATA/Tests")" = "$TEACHER:$GROUP 2755" ] ||
    fail "configuring changed the rights set with dpkg-statoverride: $(rights "$DATA/Tests")"
refused "$STUDENT_B" cat "$DATA/Tests/Физика.tst"
dpkg-statoverride --remove "$DATA/Tests"

step "removing and purging keep the results"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -q "$NAME" >/dev/null
echo "$sums" | sha256sum --check --quiet || fail "removing the package changed the results"
! dpkg-statoverride --list "$ATTEMPT" >/dev/null || fail "removing left the override of $ATTEMPT"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "$NAME" >/dev/null
echo "$sums" | sha256sum --check --quiet || fail "purging the package changed the results"
[ -f "$DATA/Tests/Copy.tst" ] && [ -f "$DATA/Tests/Demo.tst" ] || fail "purging lost a test"
[ ! -e "$PROGRAM_DIR" ] || fail "$PROGRAM_DIR is left after purging"

echo "package check: passed"
