#!/usr/bin/env bash
# Mahjong from a new player's first level to the game's ending under a virtual X server. A first profile, the
# normal mode, pack 1 level 1 with its start comics closed; two clicks on the first lesson's tiles while the tiles
# still fly in, which take nothing; the goals window, the tutorial's offer taken, and the lesson's pair clicked.
# Then with the developer keys: the level won with U, the level list, the packs opened with S, pack 6 and its
# level 20 (numbered 120 in the list and in its goals' caption), won with U and its trophy, Next level: the final
# comic is seen (not black), closed, the credits come and are closed with Esc, and the title follows. Each step
# leaves a screenshot e2e_road_*.png.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
E2E_CONFIG='<element id="cheats" type="bool" value="true"/>'
e2e_begin "$@"

# The screen point of the tile at a cell of the first level: each half-cell 23 x 33 design units from the layout's
# middle cell, each floor 4 units right and 5 up, 20 units low in a container 12 units below the screen's centre
# (mahjong.xml and the game's cell geometry).
first_level=Resources/xml/levels/1/1.xml
tile_point() {
  awk -F'"' -v column="$1" -v row="$2" -v floor="$3" '/<object/ {
      for (i = 1; i < NF; i += 2) { key = $i; sub(/.*[ \t]/, "", key); value[key] = $(i + 1) }
      x = value["x="]; y = value["y="]
      if (n == 0 || x < lo_x) lo_x = x; if (n == 0 || x > hi_x) hi_x = x
      if (n == 0 || y < lo_y) lo_y = y; if (n == 0 || y > hi_y) hi_y = y
      n++ }
    END {
      cx = int((lo_x + hi_x) / 2); cy = int((lo_y + hi_y) / 2)
      printf "%d %d\n", (column - cx) * 23 + floor * 4, (row - cy) * 33 - floor * 5 + 32 }' "$first_level"
}
# The share (percent) of the window's pixels that are not black.
lit_percent() {
  local width height lit
  read -r width height lit <<< "$("$E2E_HELPER" pixels "$E2E_WINDOW")"
  echo $((lit * 100 / (width * height)))
}
shows_a_picture() { [ "$(lit_percent)" -ge 50 ]; }
# Waits for the goals window of a level: it opens once the tiles have landed.
wait_goals() {
  e2e_wait_log 30 "Mahjong level $1: tiles landed, goals shown" "the goals of level $1 did not open"
  e2e_settle
}
click_tile() {
  local point
  point=$(tile_point "$@")
  # shellcheck disable=SC2086
  e2e_click $point
}

e2e_start
e2e_first_profile Player road_
e2e_click_and_wait 0 -70 "the play button"
e2e_shot road_06_game_mode
e2e_click_and_wait -270 130 "the normal mode"
e2e_shot road_07_packs
e2e_click_and_wait -370 0 "pack 1"
e2e_shot road_08_levels
e2e_click_and_wait -400 -120 "level 1"
e2e_shot road_09_start_comics
e2e_click 494 -330
tiles=$(grep -c "<object " "$first_level")
e2e_wait_log 30 "Mahjong level 1-1: $tiles tiles" "level 1 of pack 1 did not open with its $tiles tiles"

# The lesson's first pair lies on floor 1 at cells (0, 10) and (6, 10); clicked while the tiles fly in, it stays.
sleep 0.6
e2e_shot road_10_tiles_flying
click_tile 0 10 1
click_tile 6 10 1
wait_goals 1-1
e2e_shot road_11_goals
e2e_click_and_wait 0 170 "the goals window's play button"
e2e_shot road_12_tutorial_offer
e2e_click_and_wait -250 120 "the tutorial offer's yes button"
e2e_shot road_13_first_lesson
before=$(e2e_hash)
click_tile 0 10 1
click_tile 6 10 1
e2e_wait_change "$before" "the lesson's pair was not taken"
e2e_shot road_14_first_pair_taken

e2e_key u
e2e_settle
e2e_shot road_15_won_1_1
e2e_click_and_wait 270 214 "the win window's level list"
e2e_shot road_16_level_list
e2e_click_and_wait -420 290 "the level list's back button"
e2e_key s
e2e_settle
e2e_click_and_wait 40 300 "the packs' second page"
e2e_shot road_17_packs_open
e2e_click_and_wait 370 0 "pack 6"
e2e_key s
e2e_settle
e2e_click_and_wait 40 300 "the levels' second page"
e2e_shot road_18_levels_111_to_120
e2e_click 400 110
wait_goals 6-20
e2e_shot road_19_goals_6_20
e2e_click_and_wait 0 170 "the goals window's play button"
e2e_key u
e2e_settle
# The last level's trophy comes over the win window.
e2e_shot road_20_trophy
e2e_click_and_wait 0 166 "the trophy's button"
e2e_shot road_21_won_6_20

e2e_click -270 214
wait_for 20 shows_a_picture || e2e_fail "the final comic is not seen: $(lit_percent)% of the window is lit"
e2e_settle
e2e_shot road_22_final_comic
shows_a_picture || e2e_fail "the final comic went black: $(lit_percent)% of the window is lit"
e2e_click_and_wait 494 -330 "the comic's close button"
e2e_shot road_23_credits
titles=$(log_count "Scene title")
e2e_key Escape
wait_for 20 log_count_above "Scene title" "$titles" || e2e_fail "the title did not follow the credits"
e2e_settle
e2e_shot road_24_title
shows_a_picture || e2e_fail "the title is not seen: $(lit_percent)% of the window is lit"
echo "The first level's lesson, pack 6 level 20, the final comic, the credits and the title, as a player meets them."
