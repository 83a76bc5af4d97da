#!/usr/bin/env bash
# The level editor under a virtual X server, with the developer switch on: F3 in level 1 of pack 1 opens it on the
# level; the grid is cleared, eight tiles are placed in two rows (two of them gold), the pack field is emptied, and
# F3 with "no" plays the layout in normal mode from the test level, which holds the eight objects in the editor's
# order.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
E2E_CONFIG='<element id="cheats" type="bool" value="true"/>'
# The editor writes the test level into the levels folder: this run's own, not the build's.
editor_prepare() { e2e_own_folder xml/levels; }
E2E_PREPARE=editor_prepare
e2e_begin "$@"

# Design units of the editor: the panel is centred at x -518, the grid's top-left corner is at (-360, -350) and a
# cell (column, row) is picked 25 (column + 1) right of it and 35 (row + 1) below it; the dialog's yes and no lie at
# (-250, 120) and (250, 120).
cell_x() { echo $((-360 + 25 * ($1 + 1))); }
cell_y() { echo $((-350 + 35 * ($1 + 1))); }

e2e_open_editor_on_first_level
e2e_shot editor_01_level_1

# The pack field emptied: a click gives it the focus, Delete and Backspace take its one digit wherever the caret is.
e2e_click -446 4
e2e_key Delete BackSpace
e2e_click_and_wait -518 274 "the Clear button"
e2e_click_and_wait -250 120 "yes to clearing the grid"
e2e_shot editor_02_cleared

e2e_key g
for row in 6 10; do
  for column in 8 10 12 14; do
    e2e_click "$(cell_x $column)" "$(cell_y $row)"
    [ "$row$column" = 610 ] && e2e_key n
  done
done
e2e_settle
e2e_shot editor_03_eight_tiles

e2e_key F3
e2e_settle
e2e_shot editor_04_relaxed_question
e2e_click 250 120
e2e_wait_log 10 "Editor test play of xml/levels/temp.xml: 8 tiles" "the test play did not show the eight tiles"
e2e_settle
e2e_shot editor_05_test_play

level=Resources/xml/levels/temp.xml
[ -f "$level" ] || e2e_fail "no test level was written"
objects=$(grep -o '<object x="[0-9]*" y="[0-9]*" floor="[0-9]*" type="[0-9]*"' "$level" |
  sed 's/<object x="\([0-9]*\)" y="\([0-9]*\)" floor="\([0-9]*\)" type="\([0-9]*\)"/\1,\2,\3,\4/' | tr '\n' ' ')
# The diagonals from (30, 0) leftwards, each down and to the right: the upper row's right end comes first.
expected="14,6,0,1 12,6,0,1 10,6,0,3 14,10,0,1 8,6,0,3 12,10,0,1 10,10,0,1 8,10,0,1 "
[ "$objects" = "$expected" ] || e2e_fail "the test level holds \"$objects\", expected \"$expected\""
grep -q 'pack="-1" level="-1"' "$level" || e2e_fail "the test level does not name pack and level -1"
echo "The editor opens on level 1 of pack 1, and its eight tiles play from the test level."
