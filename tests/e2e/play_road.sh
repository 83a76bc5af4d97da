#!/usr/bin/env bash
# A level played to its win under a virtual X server, with the developer keys on and pack 1 level 2 replaced by
# a fixture of eight fixed faces in one free row: a first profile, the normal mode, pack 1 and level 1 from the
# selection windows, the start comics closed, level 1's goals closed and the level won with U, the next level
# taken from the win window, its goals closed, the fixture's four pairs clicked where their cells lie, the normal
# win window, and its level list (the level window writes the last completed level, 2, on the console). Each step
# leaves a screenshot.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/e2e_lib.sh"
fixture="$here/play_level_fixture.xml"
E2E_CONFIG='<element id="cheats" type="bool" value="true"/>'
play_prepare() { e2e_replace_file xml/levels/1/2.xml "$fixture"; }
E2E_PREPARE=play_prepare
e2e_begin "$@"

# A whole console line, its colour escapes left out.
console_has_line() { sed 's/\x1b\[[0-9;]*m//g' "$E2E_FOLDER/console.txt" | grep -qx -- "$1"; }

e2e_start
e2e_first_profile Player play_
e2e_open_first_mahjong_level play_06_
e2e_shot play_08_goals_level_1
e2e_close_mahjong_goals
e2e_key u
e2e_settle
e2e_shot play_09_won_level_1
e2e_click_and_wait -270 214 "the win window's next level"
e2e_shot play_10_goals_level_2
e2e_close_mahjong_goals

# The tiles' places: each cell from the layout's middle cell, 46 x 66 units a cell, 20 units low in a container
# 12 units below the screen's centre (the default geometry of mahjong.xml, floor 0).
read -r -a places <<< "$(awk -F'"' '/<object/ {
    for (i = 1; i < NF; i += 2) { key = $i; sub(/.*[ \t]/, "", key); value[key] = $(i + 1) }
    x[n] = value["x="]; y[n] = value["y="]; n++ }
  END {
    lo_x = 99; hi_x = -1; lo_y = 99; hi_y = -1
    for (i = 0; i < n; i++) {
      if (x[i] < lo_x) lo_x = x[i]; if (x[i] > hi_x) hi_x = x[i]
      if (y[i] < lo_y) lo_y = y[i]; if (y[i] > hi_y) hi_y = y[i] }
    cx = int((lo_x + hi_x) / 2); cy = int((lo_y + hi_y) / 2)
    for (i = 0; i < n; i++) printf "%d %d ", (x[i] - cx) * 23, (y[i] - cy) * 33 + 32 }' "$fixture")"
[ ${#places[@]} -eq 16 ] || e2e_fail "the fixture's eight places: ${places[*]}"
for ((tile = 0; tile < 8; tile++)); do
  e2e_click "${places[$((tile * 2))]}" "${places[$((tile * 2 + 1))]}"
  sleep 0.2
  [ $tile -ne 3 ] || e2e_shot play_11_pairs_taken
done
e2e_settle
e2e_shot play_12_won_level_2
e2e_click 270 214
wait_for 10 console_has_line 2 || e2e_fail "the level list did not show the last completed level, 2"
e2e_settle
e2e_shot play_13_level_list
echo "Level 1 won with the developer key, the fixture's four pairs taken to the normal win, and its level list opened."
