#!/usr/bin/env bash
# From the title to the first mahjong level under a virtual X server: play, the normal mode, pack 1, level 1, the
# start comics of a new profile closed; the level opens with its tiles on screen.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

e2e_start
e2e_first_profile Player
e2e_click_and_wait 0 -70 "the play button"
e2e_shot mahjong_01_game_mode
e2e_click_and_wait -270 130 "the normal mode"
e2e_shot mahjong_02_packs
e2e_click_and_wait -370 0 "pack 1"
e2e_shot mahjong_03_levels
e2e_click -400 -120
# A new profile's first game starts with the comics; the close cross ends them.
e2e_settle
e2e_shot mahjong_04_comics
e2e_click 494 -330
tiles=$(sed -n 's/^.*<object .*$/x/p' Resources/xml/levels/1/1.xml | wc -l)
e2e_wait_log 30 "Mahjong level 1-1: $tiles tiles" "level 1 of pack 1 did not open with its $tiles tiles"
e2e_settle
e2e_shot mahjong_05_level_1
echo "Pack 1 level 1 opens from the title with its $tiles tiles."
