#!/usr/bin/env bash
# tst_screenshot.sh <hart_config> <pty_port> <window_shot> <picture.png>
#
# Starts the program on a private Xvfb display with one port (COM3), saved as the
# port chosen before, takes a picture of its window, closes the window as a window
# manager would and checks that the program ended with 0 and saved the port again.
# Exit code 77 (skipped) when Xvfb is not installed.
set -u

program=$1
pty_port=$2
window_shot=$3
picture=$4
title='组态软件-T3R用户版 V1.1 (2017-12-26)'

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "Xvfb is not installed: skipped"
    exit 77
fi

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; }
    done
    exit 1
}

# wait_for <tenths of a second> <command...>
wait_for() {
    local tries=$1
    shift
    while ! "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

mkdir -p "$work/ports" "$work/config/Mirowent Inc."
settings="$work/config/Mirowent Inc./HART.conf"
# The store reads the quoted value as COM3 and writes it back without quotes.
printf '[General]\nSerialPort="COM3"\n' >"$settings"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 100 grep -qs '^[0-9][0-9]*$' "$work/display" || fail "Xvfb did not start"
display=":$(head -n 1 "$work/display")"

"$pty_port" "$work/ports" 3 >"$work/pty_port.out" 2>"$work/pty_port.log" &
pids+=($!)
wait_for 100 grep -qs '^ready$' "$work/pty_port.out" || fail "the port COM3 was not made"

# Kept apart from the desktop: no session bus, no OpenGL, no scaling.
env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_AUTO_SCREEN_SCALE_FACTOR \
    DISPLAY="$display" QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none DBUS_SESSION_BUS_ADDRESS=disabled: \
    HART_PORT_DIR="$work/ports" XDG_CONFIG_HOME="$work/config" \
    "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

DISPLAY="$display" "$window_shot" "$picture" "$title" 621 454 --close >"$work/window_shot.log" 2>&1 \
    || fail "no picture of the window"
cat "$work/window_shot.log"

wait_for 150 eval '! kill -0 "$program_pid" 2>/dev/null' || fail "the program did not end when its window was closed"
wait "$program_pid"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with $status"

grep -qx 'SerialPort=COM3' "$settings" || fail "the port was not saved again in $settings"

echo "PASS: picture of the window in $picture"
