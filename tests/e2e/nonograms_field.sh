#!/usr/bin/env bash
# A nonograms level opened from the title under a virtual X server: a first profile named, Play opens the packs
# at once, pack 1 and level 1 are picked, the start comics are closed, and the sailboat's field shows its 5 x 5
# grid with its clues; a cell is opened by a click. Each step leaves a screenshot.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
# Straight to the title: the splash and the loading screen have their own road.
E2E_CONFIG='  <element id="start_scene" type="string" value="preloader"/>'
e2e_begin "$@"

e2e_start
e2e_wait_log 60 "Scene title" "the game did not reach the title"
e2e_settle
e2e_type "Nona"
e2e_settle
e2e_click_and_wait -140 105 "OK of the name window"
e2e_click_and_wait 390 -305 "the player list's close button"
e2e_shot nonograms_01_title

e2e_click_and_wait 0 -70 "the play button"
e2e_shot nonograms_02_packs
e2e_click_and_wait -370 0 "pack 1"
e2e_shot nonograms_03_levels
e2e_click -400 -120
# A profile's first game begins with the start comics; their close button leads on to the level.
e2e_settle
e2e_shot nonograms_04_comics
e2e_click 494 -330
e2e_wait_log 20 "Nonograms level 1-1: 5 x 5 cells, 10 clues" "the sailboat's field did not open"
e2e_settle
e2e_shot nonograms_05_field

# The grid at scale 0.75: 153 design units a side about (60, 63.75), so cells of 30 units from (-16.5, -12.75).
# The boat's top-right cell (4, 1) is opened.
e2e_click_and_wait 118 32 "a click on the cell (4, 1)"
e2e_shot nonograms_06_cell_opened
echo "The sailboat opened from the title with its grid and clues, and a click opened a cell."
