#!/usr/bin/env bash
# From the title to the first nonograms level under a virtual X server: play opens the packs at once, pack 1,
# level 1, the start comics of a new profile closed, the tutorial question declined; the sailboat's field shows its
# 5 x 5 grid with its clues, and a click on a cell of the boat opens it.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

e2e_start
e2e_first_profile Nona
e2e_shot nonograms_01_title
e2e_open_first_nonograms_level nonograms_0
e2e_shot nonograms_05_field

# The grid at scale 0.75: 153 design units a side about (60, 63.75), so cells of 30 units from (-16.5, -12.75).
# The boat's top-right cell (4, 1) opens in its blue.
e2e_click_and_wait 118 32 "a click on the cell (4, 1)"
e2e_shot nonograms_06_cell_opened
echo "The sailboat opens from the title with its grid and clues, and a click opens one of its cells."
