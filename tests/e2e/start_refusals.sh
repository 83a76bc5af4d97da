#!/usr/bin/env bash
# Starts that end before the game window opens, as a player who started the game from a menu meets them, on a
# virtual screen with no window manager: a damaged configuration shows its message on screen (the desktop's box,
# or the program's own window where that box cannot be shown) and on the console, a key closes it and the start
# ends with 2; an end request ends the start while the message waits; a display that is named but does not
# answer is named as such.
set -euo pipefail

source "$(dirname "$0")/e2e_lib.sh"
fail() { e2e_fail "$@"; }
damage_configuration() {
  cp -L Resources/xml/config.xml whole_config.xml
  e2e_replace_file xml/config.xml /dev/null
}
E2E_PREPARE=damage_configuration
e2e_begin "$@"

# Either box is a top-level window of that name (xdotool's search misses the ones no window manager took).
message_window_id() { xwininfo -root -tree | awk '/"The game cannot start"/ {print $1; exit}'; }
message_window() { [ -n "$(message_window_id)" ]; }
start_refused() {
  ./game > console.txt 2>&1 &
  E2E_PID=$!
  trap 'kill -9 $E2E_PID 2> /dev/null || true' EXIT
  wait_for 20 message_window || fail "no message about the configuration appeared"
  E2E_WINDOW=$(message_window_id)
}

start_refused
grep -qF "The game cannot start: its configuration $PWD/Resources/xml/config.xml is missing or damaged" console.txt ||
  fail "no console line about the configuration"
sleep 0.5
e2e_shot start_refused_configuration
# No window manager hands the box the keyboard: the player's click on it does.
xdotool windowfocus "$E2E_WINDOW"
xdotool key Return
e2e_expect_exit 2

# The player, or the session, asks the program to end while its message waits.
start_refused
kill -TERM "$E2E_PID"
timeout $((5 * E2E_PATIENCE)) tail --pid="$E2E_PID" -f /dev/null || fail "an end request did not end the waiting start"
trap - EXIT

# A display named but gone (a broken ssh -X): the refusal names it.
cp whole_config.xml Resources/xml/config.xml
status=0
DISPLAY=:9983 ./game > console.txt 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a start on a display that does not answer ended with $status"
grep -qF 'DISPLAY is ":9983", but no display answers there' console.txt || fail "the refusal did not name the display"
echo "PASS"
