#!/usr/bin/env bash
# A new player's first start under a virtual X server: the splash (clicked through), the loading screen, the
# title asking for a first profile, a name typed in, the options and the trophies opened and closed, and the way
# out through the exit question. The program ends by itself with the start-up's exit code and the profile is on
# disk. Each step leaves a screenshot.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

e2e_start
e2e_first_profile Alice start_
e2e_shot start_06_title_with_name

# The new player's game cursor is the system's own: the arrow of 64 x 64 at three quarters, its tip the hot spot.
# The pointer moving over a bare corner then puts no frame on screen (drawn by the game, it made one a move).
read -r cursor_width cursor_height hot_x hot_y cursor_shown <<< "$("$E2E_HELPER" cursor)"
[ "$cursor_width $cursor_height $hot_x $hot_y" = "48 48 0 0" ] && [ "$cursor_shown" -gt 200 ] ||
  e2e_fail "the cursor is $cursor_width x $cursor_height with its hot spot at $hot_x, $hot_y and $cursor_shown" \
    "pixels shown, expected the game's arrow of 48 x 48 from 0, 0"
read -r corner_x corner_y <<< "$(e2e_screen_point -660 360)"
moves=()
for step in $(seq 0 99); do moves+=(mousemove $((corner_x + step % 20 * 4)) $((corner_y - step % 20 * 3)) sleep 0.02); done
xdotool "${moves[@]}" &
mover=$!
read -r frames_a_second _ <<< "$("$E2E_HELPER" frames "$E2E_WINDOW" 1.5)"
wait $mover
awk -v f="$frames_a_second" 'BEGIN { exit !(f < 2) }' ||
  e2e_fail "$frames_a_second frames a second while the pointer moved over a bare corner of the title"

e2e_click_and_wait 0 30 "the options button"
e2e_shot start_07_options
e2e_click_and_wait 356 -276 "the options' close button"

e2e_click_and_wait 0 130 "the trophies button"
e2e_shot start_08_trophies
e2e_click_and_wait 520 -325 "the trophies' close button"

e2e_click_and_wait 0 230 "the exit button"
e2e_shot start_09_exit_question
e2e_click -250 120
e2e_expect_exit 1

# Profiles are stored with every byte XOR 0x6B: "Alice" is 2A 07 02 08 0E.
profile=$(grep -rlaP '\x2a\x07\x02\x08\x0e' "$XDG_DATA_HOME" 2> /dev/null | head -1) || true
[ -n "$profile" ] || e2e_fail "no profile with the name Alice under $XDG_DATA_HOME"
echo "The start road runs from the splash to the exit, and the profile of Alice is in $profile."
