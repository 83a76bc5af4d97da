#!/usr/bin/env bash
# The Full screen box of the options under a virtual X server (1366 x 768: full screen covers it, a window is
# 1067 x 600): each click switches the mode, though the box stays under the pointer in either mode; the box left
# under the pointer when Esc closed the options switches at the first click once they are open again, on the
# title and from a mahjong level's pause window. Each switch is read from the game window's size.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

is_fullscreen() {
  e2e_measure_window
  [ "$E2E_WIDTH" -eq 1366 ] && [ "$E2E_HEIGHT" -eq 768 ] && [ "$E2E_LEFT" -eq 0 ] && [ "$E2E_TOP" -eq 0 ]
}
is_windowed() {
  e2e_measure_window
  [ "$E2E_WIDTH" -eq 1067 ] && [ "$E2E_HEIGHT" -eq 600 ]
}
mode() { if is_fullscreen; then echo full; else echo windowed; fi; }
other() { if [ "$1" = full ]; then echo windowed; else echo full; fi; }

# Waits for the window to be in the mode (full or windowed), then for the screen to settle.
expect_mode() {
  local wanted=$1 what=$2 check=is_windowed
  [ "$wanted" = full ] && check=is_fullscreen
  wait_for 10 "$check" || e2e_fail "$what: the window is ${E2E_WIDTH}x${E2E_HEIGHT}+${E2E_LEFT}+${E2E_TOP}, not $wanted"
  e2e_measure_window
  e2e_settle
}

# The box is the options' full-screen check box, at the window's centre in either mode.
click_box() { e2e_click -6 5; }

e2e_start
e2e_first_profile Player
first=$(mode)
echo "The title shows in the $first mode."

e2e_click_and_wait 0 30 "the options button"
e2e_shot options_fullscreen_1_options
now=$first
for click in 1 2 3; do
  now=$(other "$now")
  click_box
  expect_mode "$now" "click $click on the box"
  e2e_shot "options_fullscreen_2_click_$click"
done

# Closed with the pointer on the box, then opened again from the title's options button.
e2e_key Escape
e2e_settle
e2e_click_and_wait 0 30 "the options button, again"
now=$(other "$now")
click_box
expect_mode "$now" "the first click on the box after the options opened again"
e2e_shot options_fullscreen_3_reopened
e2e_key Escape
e2e_settle

# The same from a level's pause window.
e2e_open_first_mahjong_level
e2e_close_mahjong_goals
before=$(e2e_hash)
e2e_key Escape
e2e_wait_change "$before" "Esc did not open the pause window"
e2e_click_and_wait 0 144 "the pause window's options button"
now=$(other "$now")
click_box
expect_mode "$now" "the first click on the box of the options opened from the pause"
e2e_shot options_fullscreen_4_from_the_pause
echo "The Full screen box switched the mode at every click, from the title and from the pause."
