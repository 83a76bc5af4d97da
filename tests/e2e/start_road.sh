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
