#!/usr/bin/env bash
# Every life of the sailboat spent under a virtual X server: Esc pauses and closes the pause again, three clicks on
# empty cells take the three lives, the fourth opens the game-over dialog, and Esc in it plays the level again.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

e2e_start_first_nonograms_level
before=$(e2e_hash)
e2e_key Escape
e2e_wait_change "$before" "Esc did not pause"
e2e_shot nonograms_over_01_pause
before=$(e2e_hash)
e2e_key Escape
e2e_wait_change "$before" "Esc did not close the pause"
# Empty cells of the boat opened as coloured, each an error.
for cell in "0 1" "1 1" "2 1"; do
  # shellcheck disable=SC2086
  e2e_click_nonograms_cell $cell
done
e2e_settle
e2e_shot nonograms_over_02_no_lives_left
e2e_click_nonograms_cell 0 2
e2e_settle
e2e_shot nonograms_over_03_game_over
level_line="Nonograms level 1-1: 5 x 5 cells"
first=$(log_count "$level_line")
e2e_key Escape
wait_for 30 log_count_above "$level_line" "$first" || e2e_fail "Esc in the game-over dialog did not play the level again"
e2e_settle
# The level played again asks its tutorial question again.
e2e_decline_nonograms_tutorial
e2e_shot nonograms_over_04_again
echo "The sailboat's lives run out, and Esc in the game-over dialog plays it again."
