#!/bin/sh
# The end-to-end run through AT-SPI: an X server of its own, a D-Bus session
# with the accessibility bus, a window manager, then atspi_attempt.py.
# Usage: atspi_attempt.sh <folder with Zorvat and zorvat-popytka> <work folder>
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$1
WORK=$2
mkdir -p "$WORK"
for tool in Xvfb dbus-run-session openbox xdotool cjpeg; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAIL: $tool is missing; scripts/packages.sh installs it" >&2
        exit 1
    fi
done
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    echo "FAIL: python3-pyatspi is missing; scripts/packages.sh installs it" >&2
    exit 1
fi

# A display of its own, its number chosen by the server itself: another X
# server starting in the same moment (a parallel test) never takes the same one.
rm -f "$WORK/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null || true' EXIT INT TERM
i=0
while ! [ -s "$WORK/display" ]; do
    i=$((i + 1))
    if [ $i -gt 100 ]; then echo "FAIL: the X server did not start: $(cat "$WORK/xvfb.log")" >&2; exit 1; fi
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$WORK/display")"
i=0
while ! xdotool getmouselocation >/dev/null 2>&1; do
    i=$((i + 1))
    if [ $i -gt 100 ]; then echo "FAIL: the X server does not answer" >&2; exit 1; fi
    sleep 0.1
done

export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Inside one D-Bus session: the window manager, the accessibility bus (the
# session starts it when first asked), the run.
dbus-run-session -- sh -c '
    openbox >"$0/openbox.log" 2>&1 &
    WM=$!
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$0/atspi.log" 2>&1 &
    BUS=$!
    i=0
    until dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress >/dev/null 2>&1; do
        i=$((i + 1))
        if [ $i -gt 100 ]; then echo "FAIL: no accessibility bus" >&2; exit 1; fi
        sleep 0.1
    done
    /usr/bin/python3 "$1/atspi_attempt.py" "$2" "$0"
    code=$?
    kill $WM $BUS 2>/dev/null
    exit $code
' "$WORK" "$HERE" "$PROGRAM"
