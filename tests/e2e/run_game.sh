#!/usr/bin/env bash
# The real game under a virtual X server, driven by xdotool: its window appears with its title and icon at the
# expected client size, the splash shows in its frame, pointer and keys reach the game (read back from its log), a second start ends with 0,
# and closing the window ends the game with exit code 1.
set -euo pipefail

source "$(dirname "$0")/e2e_lib.sh"
fail() { e2e_fail "$@"; }
# A new player plays in full screen on this larger screen; Alt+Enter then gives the 1366 x 768 window.
E2E_SCREEN=1920x1080
e2e_begin "$@"
helper=$E2E_HELPER

e2e_start
window=$E2E_WINDOW
game_pid=$E2E_PID

icon_set() { xprop -id "$window" _NET_WM_ICON | grep -q "Icon (64 x 64)"; }
wait_for 10 icon_set || fail "the window has no 64 x 64 icon"
title=$(xdotool getwindowname "$window")
[ "$title" = "Quellmark Puzzles" ] || fail "window title \"$title\""

wait_for 10 grep -q "Trying to create HARDWARE HAL" log.txt log.html || fail "no device was made"
# The splash fades the studio's mark in over its first second and holds it: the frame fills with the slide.
splash_shown() {
  local width height shown
  read -r width height shown <<< "$("$helper" pixels "$window")"
  [ "$shown" -gt $((width * height / 2)) ]
}
wait_for 10 splash_shown || fail "the splash did not show: $("$helper" pixels "$window") (width, height, pixels not black)"

# A new player plays in full screen: a borderless window over the whole screen, even with no window manager.
client_size() { xwininfo -id "$window" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w "x" h}'; }
[ "$(client_size)" = 1920x1080 ] || fail "full-screen client size $(client_size), expected 1920x1080"

# Alt+Enter asks for a window. The keys that follow arrive after it, so
# once they are in the log the switch is done (and the activation by the focus is behind us).
xdotool windowfocus --sync "$window"
xdotool key alt+Return
xdotool key a
wait_for 10 log_has "Key down 65" || fail "key down of A did not reach the game"
wait_for 10 log_has "Key up 65" || fail "key up of A did not reach the game"

geometry=$(xwininfo -id "$window")
width=$(awk '/^ *Width:/ {print $2}' <<< "$geometry")
height=$(awk '/^ *Height:/ {print $2}' <<< "$geometry")
[ "$width" = 1366 ] && [ "$height" = 768 ] || fail "client size ${width}x${height}, expected 1366x768"
left=$(awk '/Absolute upper-left X:/ {print $4}' <<< "$geometry")
top=$(awk '/Absolute upper-left Y:/ {print $4}' <<< "$geometry")
[ "$left" = 277 ] && [ "$top" = 156 ] || fail "window at $left,$top, expected centred at 277,156"
pixels=$("$helper" pixels "$window")
[ "${pixels% *}" = "1366 768" ] || fail "frame of $pixels (width, height, pixels not black), expected 1366 x 768"

# 100 pixels right of and 50 above the window's centre are design units (100, -50) in a 1366 x 768 window;
# the window's client area starts at 277, 156 of the screen.
xdotool mousemove --sync 1060 490
xdotool click 1
wait_for 10 log_has "Mouse down 0 at 100, -50" || fail "left press did not reach the game"
wait_for 10 log_has "Mouse up 0 at 100, -50" || fail "left release did not reach the game"
xdotool click 3
wait_for 10 log_has "Mouse up 2 at 100, -50" || fail "right click did not reach the game"

# A second start finds the first and ends with 0; the first goes on.
second=0
timeout 20 ./game > second_console.txt 2>&1 || second=$?
[ $second -eq 0 ] || fail "second start ended with $second, expected 0"
kill -0 $game_pid 2> /dev/null || fail "the first game ended when the second started"

"$helper" close "$window"
exit_code=0
timeout 20 tail --pid=$game_pid -f /dev/null || fail "closing the window did not end the game"
wait $game_pid || exit_code=$?
[ $exit_code -eq 1 ] || fail "the game ended with $exit_code, expected 1"
grep -q "Stopped" console.txt || fail "the loop did not stop"
trap - EXIT
echo "The game window, its frame, input, single instance and close all behave."
