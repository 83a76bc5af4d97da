#!/usr/bin/env bash
# The nonograms lessons under a virtual X server: the tutorial question of pack 1 level 1 accepted, its twelve steps
# followed (a click on an empty place goes on from a step that explains, the marked cells are opened where a step
# asks for them), the sailboat finished and won; then the lessons of level 2 (the lamp, two colours) and of level 3
# (the tall tree) the same way. Every step leaves a screenshot of its text and arrows. QEL_E2E_LOCALE=ru (in the
# environment of ctest) plays them in Russian, with screenshots of their own.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
locale=${QEL_E2E_LOCALE:-}
[ -z "$locale" ] || E2E_CONFIG="<element id=\"locale\" type=\"string\" value=\"$locale\"/>"
e2e_begin "$@"

shot() { e2e_shot "nonograms_tutorial${locale:+_$locale}_$1"; }

# A click on the backdrop at the right, where no widget takes it: the scene passes it to the tutorial.
go_on() {
  e2e_click_and_wait 450 -150 "the click that goes on from $1"
  shot "$2"
}

# Cells opened by the left button (or the button given first, 3 for empty), then a screenshot once all is still.
open_cells() {
  local button=1
  if [ "$1" = "--empty" ]; then button=3; shift; fi
  local name=$1; shift
  for cell in "$@"; do
    # shellcheck disable=SC2086
    e2e_click_nonograms_cell $cell $button
  done
  e2e_settle
  shot "$name"
}

# The colour slots stand at the left; a click on the smaller one below selects its colour.
select_other_colour() {
  e2e_click_and_wait -600 110 "the colour button below"
}

accept_tutorial() {
  e2e_click_and_wait -250 120 "the tutorial question's yes button"
}

# The finished picture shows its win window at the next click; its next button opens the next level.
win_and_go_on() {
  local level=$1 name=$2
  e2e_settle
  e2e_click_and_wait 0 0 "the click that shows the win window of level $level"
  shot "$name"
  e2e_click -270 144
  e2e_wait_log 30 "Nonograms level 1-$((level + 1)):" "the win window's next button did not open level $((level + 1))"
  e2e_settle
}

e2e_start
e2e_first_profile Nona
E2E_KEEP_TUTORIAL_OFFER=1 e2e_open_first_nonograms_level
# The arrows bob for as long as a step shows: the screen never stands still, so a wait for it ends sooner.
E2E_SETTLE_SECONDS=$E2E_PATIENCE
shot 1_00_question
accept_tutorial
shot 1_01_what_clues_are

# The sailboat: .....  ...aa  ..aa.  .aaa.  aaaaa
go_on "the first lesson" 1_02_a_run
go_on "the run of row 4" 1_03_two_runs
go_on "column 5's two runs" 1_04_empty_row
go_on "the empty row" 1_05_full_row
open_cells 1_06_middle_of_four "0 4" "1 4" "2 4" "3 4" "4 4"
go_on "the 4 of column 4" 1_07_column_4
open_cells 1_08_column_3_top "3 3" "3 2" "3 1"
open_cells 1_09_column_3_middle "2 2"
open_cells 1_10_empty_cell "2 3"
open_cells --empty 1_11_flag "1 1"
open_cells 1_12_finish_alone "4 1"
go_on "the last lesson" 1_13_tutorial_over
open_cells 1_14_solved "1 3"
win_and_go_on 1 1_15_won

# The lamp: .aaa.  .aaa.  aaaaa  ..b..  .aaa.  (a yellow, b brown)
shot 2_00_question
accept_tutorial
shot 2_01_two_colours
go_on "the two colours" 2_02_colour_buttons
go_on "the colour buttons" 2_03_one_colour_gap
go_on "the gap" 2_04_column_2
open_cells 2_05_column_3 "1 0" "1 1" "1 2" "1 4"
open_cells 2_06_column_3_yellow "2 0" "2 1" "2 2" "2 4"
select_other_colour
shot 2_07_brown_selected
open_cells 2_08_finish_alone "2 3"
go_on "the last lesson" 2_09_tutorial_over
select_other_colour
open_cells 2_10_solved "3 0" "3 1" "0 2" "3 2" "4 2" "3 4"
win_and_go_on 2 2_11_won

# The tree, raised by 60 on its ten rows: ..a..  .aaa. .aaa.  aaaaa aaaaa aaaaa  .aaa.  ..b.. ..b..  .bbb.
E2E_NONOGRAMS_FIRST_Y=-134
shot 3_00_question
accept_tutorial
shot 3_01_blocks_of_five
go_on "the blocks of five" 3_02_column_3
select_other_colour
open_cells 3_03_column_3_green "2 7" "2 8" "2 9"
select_other_colour
open_cells 3_04_full_rows "2 4" "2 5" "2 6"
go_on "the full rows" 3_05_crown_sides
open_cells 3_06_hint_and_lives "1 4" "1 5" "1 6" "3 4" "3 5" "3 6"
go_on "the last lesson" 3_07_tutorial_over
open_cells 3_08_crown "2 0" "1 1" "2 1" "3 1" "1 2" "2 2" "3 2" "0 3" "1 3" "2 3" "3 3" "4 3" "0 4" "4 4" "0 5" "4 5"
select_other_colour
open_cells 3_09_solved "1 9" "3 9"
e2e_click_and_wait 0 0 "the click that shows the win window of level 3"
shot 3_10_won
# Every step found its arrows, cells and picture.
if grep -F "Nonograms tutorial:" console.txt; then e2e_fail "the tutorial reported a fault"; fi
echo "The lessons of the sailboat, the lamp and the tree are followed step by step to the three wins."
