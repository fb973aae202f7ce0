#!/usr/bin/env bash
# The package's check, run by CI as root on a machine without the package:
# builds the Debian package, runs lintian, desktop-file-validate and
# appstreamcli on it, installs it, takes the demo test as two students (each
# a new user of their own, through the runner's windows offscreen), checks that
# neither can touch the other's files while a teacher reads them all, starts
# every launcher's Exec line as a student, configures the package again as an
# upgrade does, removes and purges it, and checks after each that every result,
# report and test is still there. The users, the group and the data folder it
# made are removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

NAME=lab-testirovanie
DATA=/var/lib/$NAME
PROGRAM_DIR=/usr/lib/$NAME
GROUP=lab-teachers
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
group_existed=false
getent group "$GROUP" >/dev/null && group_existed=true

source scripts/packages.sh
LAB_PACKAGES+=(lintian desktop-file-utils appstream util-linux passwd)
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
    rm -rf "$DATA" "$work"
    $group_existed || { getent group "$GROUP" >/dev/null && groupdel "$GROUP"; }
}
trap cleanup EXIT

step "building the package"
scripts/package.sh "$build"
deb=$(ls "$build"/${NAME}_*.deb)
cmake --build "$build" --target lab_take_demo -j"$(nproc)"
install -m 755 "$build/dist/lab_take_demo" "$work/lab_take_demo"

step "lintian"
lintian --info --display-level ">=warning" --fail-on error "$deb"

step "desktop-file-validate and appstreamcli"
dpkg-deb -x "$deb" "$work/unpacked"
desktops=("$work"/unpacked/usr/share/applications/*.desktop)
[ ${#desktops[@]} -eq 3 ] || fail "expected three launchers, found ${#desktops[@]}"
desktop-file-validate "${desktops[@]}"
appstreamcli validate --no-net "$work"/unpacked/usr/share/metainfo/*.metainfo.xml

step "installing"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$deb" >/dev/null
for folder in Tests Picture Rezult Otchety; do
    [ -d "$PROGRAM_DIR/$folder" ] || fail "$PROGRAM_DIR/$folder does not lead to a folder"
done
[ -f "$DATA/Tests/Demo.tst" ] || fail "the demo test was not put in place"
[ "$(stat -c %a "$DATA/Rezult")" = 3773 ] || fail "Rezult has mode $(stat -c %a "$DATA/Rezult")"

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

step "two students take the demo test"
mapfile -t a_files < <(as "$STUDENT_A" "$work/lab_take_demo" "$PROGRAM_DIR" Иванов Иван Иванович)
mapfile -t b_files < <(as "$STUDENT_B" "$work/lab_take_demo" "$PROGRAM_DIR" Иванов Пётр Петрович)
[ ${#a_files[@]} -eq 2 ] && [ ${#b_files[@]} -eq 2 ] || fail "an attempt was not written: ${a_files[*]} / ${b_files[*]}"
a_result=$(realpath "${a_files[0]}")
a_report=$(realpath "${a_files[1]}")
case "$a_result" in "$DATA/Rezult/"*) ;; *) fail "results file outside Rezult: $a_result" ;; esac
case "$a_report" in "$DATA/Otchety/"*) ;; *) fail "text report outside Otchety: $a_report" ;; esac
[ "$(stat -c %U "$a_result")" = "$STUDENT_A" ] || fail "the results file is not the student's"
[ "$(stat -c %s "$a_result")" = 1088 ] || fail "the results file is not 1088 bytes"
[ "$(realpath "${b_files[0]}")" != "$a_result" ] || fail "the second attempt took the first's file"
sums=$(sha256sum "$a_result" "$a_report")

step "the second student cannot touch the first's files"
for file in "$a_result" "$a_report"; do
    refused "$STUDENT_B" rm -f "$file"
    refused "$STUDENT_B" mv "$file" "$file.moved"
    refused "$STUDENT_B" sh -c 'echo x >> "$1"' sh "$file"
    refused "$STUDENT_B" truncate -s 0 "$file"
    refused "$STUDENT_B" mv -f "$(realpath "${b_files[0]}")" "$file"
done
refused "$STUDENT_B" ls "$DATA/Rezult"
refused "$STUDENT_B" sh -c 'echo x >> "$1"' sh "$DATA/Tests/Demo.tst"
refused "$STUDENT_B" rm -f "$DATA/Tests/Demo.tst" "$DATA/Picture/doli.jpg"
refused "$STUDENT_B" cp "$DATA/Tests/Demo.tst" "$DATA/Tests/Copy.tst"
refused "$STUDENT_B" cp "$work/lab_take_demo" "$PROGRAM_DIR/qt.conf"
refused "$STUDENT_B" rm -f "$PROGRAM_DIR/Zorvat"
echo "$sums" | sha256sum --check --quiet || fail "the first student's files changed"

step "a teacher reads every result and adds a test"
as "$TEACHER" ls "$DATA/Rezult" >/dev/null || fail "the teacher cannot list Rezult"
as "$TEACHER" Itogi --csv "$work/home-$TEACHER/journal.csv" 2>"$work/itogi.txt" || fail "Itogi --csv failed"
grep -q "Прочитано: 2 результата из 2 файлов, пропущено 0" "$work/itogi.txt" ||
    fail "Itogi as teacher: $(cat "$work/itogi.txt")"
as "$TEACHER" cp "$DATA/Tests/Demo.tst" "$DATA/Tests/Copy.tst" || fail "the teacher cannot add a test"
as "$TEACHER" Kelmis --convert "$DATA/Tests/Demo.tst" "$work/home-$TEACHER/demo.gift" 2>/dev/null ||
    fail "Kelmis --convert failed"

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
[ "$(stat -c %a "$DATA/Rezult")" = 3773 ] || fail "upgrading changed the rights of Rezult"

step "removing and purging keep the results"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -q "$NAME" >/dev/null
echo "$sums" | sha256sum --check --quiet || fail "removing the package changed the results"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "$NAME" >/dev/null
echo "$sums" | sha256sum --check --quiet || fail "purging the package changed the results"
[ -f "$DATA/Tests/Copy.tst" ] && [ -f "$DATA/Tests/Demo.tst" ] || fail "purging lost a test"
[ ! -e "$PROGRAM_DIR" ] || fail "$PROGRAM_DIR is left after purging"

echo "package check: passed"
