#!/usr/bin/env bash
# The sailboat solved from the title under a virtual X server, its tutorial declined: each of its twelve cells
# opened with a click, the next click shows the win window with three stars (no error made), and its next button
# opens level 2 (whose tutorial is declined too).
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

e2e_start_first_nonograms_level
e2e_shot nonograms_win_01_field
# The boat, row by row: .....  ...aa  ..aa.  .aaa.  aaaaa
for cell in "3 1" "4 1" "2 2" "3 2" "1 3" "2 3" "3 3" "0 4" "1 4" "2 4" "3 4" "4 4"; do
  # shellcheck disable=SC2086
  e2e_click_nonograms_cell $cell
done
e2e_settle
e2e_shot nonograms_win_02_solved
# The finished field shows its win window at the next release.
e2e_click_and_wait 0 0 "the click that shows the win window"
e2e_shot nonograms_win_03_three_stars
e2e_click -270 144
e2e_wait_log 30 "Nonograms level 1-2: 5 x 5 cells" "the win window's next button did not open level 2"
e2e_settle
e2e_decline_nonograms_tutorial
e2e_shot nonograms_win_04_level_2
echo "The sailboat is solved by clicks, wins three stars, and its next button opens level 2."
