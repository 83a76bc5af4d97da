#!/usr/bin/env bash
# The focus taken away mid-fade in mahjong under a virtual X server: a restart confirmed in the pause window and
# the focus lost while the window closes and the overlay fades; back again, the level starts over, lit, and Esc
# answers. Then the same on the way to the title.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

e2e_start
e2e_first_profile Player
e2e_open_first_mahjong_level
e2e_close_mahjong_goals
e2e_restart_while_the_focus_goes -32 "Mahjong level 1-1: " mahjong_focus_
echo "A lost focus in the mahjong fades dropped no choice and left no dark screen."
