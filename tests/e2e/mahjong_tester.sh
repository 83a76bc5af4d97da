#!/usr/bin/env bash
# The automatic level tester under a virtual X server, with the developer switch on: F3 in level 1 of pack 1 opens
# the editor on the level, F6 saves it and opens the test window on it; ten runs typed into its field and the run
# button show the wins over ten and the results of the won runs.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
E2E_CONFIG='<element id="cheats" type="bool" value="true"/>'
# F6 saves the level it tests: this run's own copy of level 1, not the build's file.
tester_prepare() {
  local shipped
  shipped=$(readlink -f Resources/xml/levels/1/1.xml)
  e2e_replace_file xml/levels/1/1.xml "$shipped"
}
E2E_PREPARE=tester_prepare
e2e_begin "$@"

# Design units of the test window, centred on the screen: the runs field at (160, -208), the run button at (0, -38).
e2e_open_editor_on_first_level

e2e_key F6
e2e_wait_log 10 "Level tester window on xml/levels/1/1.xml" "F6 did not open the test window on level 1 of pack 1"
e2e_settle
e2e_shot tester_01_window

e2e_click 160 -208
e2e_type 10
e2e_settle
e2e_click 0 -38
e2e_wait_log 30 "Level test of xml/levels/1/1.xml: " "the run button did not test the level"
e2e_settle
e2e_shot tester_02_results

line=$(grep -o 'Level test of xml/levels/1/1.xml: [0-9]*/[0-9]* wins' log.txt | tail -1)
wins=$(sed 's/.*: \([0-9]*\)\/\([0-9]*\) wins/\1/' <<< "$line")
runs=$(sed 's/.*: \([0-9]*\)\/\([0-9]*\) wins/\2/' <<< "$line")
[ "$runs" = 10 ] || e2e_fail "the test ran \"$runs\" times, not 10 ($line)"
[ "$wins" -gt 0 ] || e2e_fail "no run of level 1 was won ($line)"
echo "F6 on level 1 of pack 1 tests it: $wins of 10 runs won."
