#!/usr/bin/env bash
# From the title to the first mahjong level under a virtual X server: play, the normal mode, pack 1, level 1, the
# start comics of a new profile closed; the level opens with its tiles on screen, and its goals close.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

e2e_start
e2e_first_profile Player
e2e_open_first_mahjong_level mahjong_0
e2e_shot mahjong_5_goals
e2e_close_mahjong_goals
e2e_shot mahjong_6_level_1
echo "Pack 1 level 1 opens from the title with its $E2E_TILES tiles."
