#!/usr/bin/env bash
# Nonograms from the first level to the end of the game under a virtual X server, with the developer keys on: a
# new profile, pack 1 level 1 from the lists, the start comics closed, the tutorial question seen and declined,
# the sailboat solved by clicks and its win window; then the level list, every pack and level opened with S, the
# last level of the last pack won with U, its trophy notice closed, its win window's next level, the final comics
# on screen, its close, the credits and their close, and the title. Each step leaves a screenshot; the ending's screens are checked by their
# pixels (a comics under a black cover is a black screen).
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
E2E_CONFIG='<element id="cheats" type="bool" value="true"/>'
e2e_begin "$@"

# The share of the window's pixels that are not black, in percent.
lit_percent() {
  local width height lit
  read -r width height lit <<< "$("$E2E_HELPER" pixels "$E2E_WINDOW")"
  echo $((lit * 100 / (width * height)))
}
# Fails unless more than the percent given of the window is lit.
expect_lit() {
  local percent
  percent=$(lit_percent)
  [ "$percent" -gt "$1" ] || e2e_fail "$2: only $percent% of the window is not black"
}

e2e_start
e2e_first_profile Nona nonograms_road_
E2E_KEEP_TUTORIAL_OFFER=1 e2e_open_first_nonograms_level nonograms_road_06_
e2e_shot nonograms_road_07_tutorial_question
e2e_decline_nonograms_tutorial
e2e_shot nonograms_road_08_first_level
# The boat, row by row: .....  ...aa  ..aa.  .aaa.  aaaaa
for cell in "3 1" "4 1" "2 2" "3 2" "1 3" "2 3" "3 3" "0 4" "1 4" "2 4" "3 4" "4 4"; do
  # shellcheck disable=SC2086
  e2e_click_nonograms_cell $cell
done
e2e_settle
e2e_shot nonograms_road_09_solved
e2e_click_and_wait 0 0 "the click that shows the win window"
e2e_shot nonograms_road_10_win

# The win window's level list, back to the packs, and with S every pack and level open: pack 6, level 20.
e2e_click_and_wait 270 144 "the win window's level list"
e2e_click_and_wait -420 290 "the level list's back button"
e2e_key s
e2e_settle
e2e_click_and_wait 40 300 "the pack list's second page"
e2e_shot nonograms_road_11_packs_open
e2e_click_and_wait 370 0 "pack 6"
e2e_key s
e2e_settle
e2e_click_and_wait 40 300 "the level list's second page"
e2e_shot nonograms_road_12_levels_open
e2e_click 400 110
e2e_wait_log 30 "Nonograms level 6-20:" "level 20 of pack 6 did not open"
e2e_settle
e2e_shot nonograms_road_13_last_level
e2e_key u
e2e_settle
# The last picture of pack 6 earns its trophy: the notice comes first and holds the field until its button.
e2e_shot nonograms_road_14_trophy
e2e_click_and_wait 0 167 "the trophy notice's button"
e2e_shot nonograms_road_15_last_level_solved
e2e_click_and_wait 0 0 "the click that shows the last level's win window"
e2e_shot nonograms_road_16_last_win

# Next level past the last one: the final comics, seen.
before=$(e2e_hash)
e2e_click -270 144
wait_for 20 e2e_hash_differs "$before" || e2e_fail "the last level's next button changed nothing"
# The comics fades in over 0.4 s, then waits a second for its sound.
sleep 2
e2e_settle
e2e_shot nonograms_road_17_final_comics
expect_lit 40 "the final comics"
comics=$(e2e_hash)
e2e_click_and_wait 494 -330 "the final comics' close button"
e2e_shot nonograms_road_18_credits
expect_lit 40 "the credits"
[ "$(e2e_hash)" != "$comics" ] || e2e_fail "the credits did not replace the comics"
titles=$(log_count "Scene title")
# The credits' close button stands in the screen's top right corner.
e2e_click 632 -332
wait_for 20 log_count_above "Scene title" "$titles" || e2e_fail "closing the credits did not lead to the title"
e2e_settle
e2e_shot nonograms_road_19_title
expect_lit 40 "the title"
echo "The first level solved by clicks; the last level's next level shows the final comics, the credits, the title."
