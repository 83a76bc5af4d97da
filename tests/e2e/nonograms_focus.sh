#!/usr/bin/env bash
# The focus taken away mid-fade in nonograms under a virtual X server: a restart confirmed in the pause window
# and the focus lost while the window closes and the cover fades; back again, the level starts over, lit, and Esc
# answers (it closes the tutorial question the first level asks again). Then the same on the way to the title.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

e2e_start_first_nonograms_level
e2e_restart_while_the_focus_goes -70 "Nonograms level 1-1: 5 x 5 cells" nonograms_focus_
e2e_leave_while_the_focus_goes 200 nonograms_focus_
echo "A lost focus in the nonograms fades dropped no choice and left no dark screen."
