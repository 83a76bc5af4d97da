#!/usr/bin/env bash
# The pause of a mahjong level under a virtual X server: pack 1 level 1 opened from the title, its goals closed
# and the tutorial declined; Esc opens the pause window, its "main menu" button asks again, yes leads back to the
# title. Each step leaves a screenshot.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

e2e_start
e2e_first_profile Player
e2e_open_first_mahjong_level
e2e_close_mahjong_goals
e2e_shot pause_1_level
titles=$(log_count "Scene title")
before=$(e2e_hash)
e2e_key Escape
e2e_wait_change "$before" "Esc did not open the pause window"
e2e_shot pause_2_window
e2e_click_and_wait 0 232 "the pause window's main menu button"
e2e_shot pause_3_confirm
e2e_click -250 120
# The title's scene line comes a second time.
wait_for 20 log_count_above "Scene title" "$titles" || e2e_fail "the title did not come back"
e2e_settle
e2e_shot pause_4_title
echo "Esc paused the level and its main menu button led back to the title."
