#!/usr/bin/env bash
# Every shipped mahjong level played by the automatic tester, 50 runs in normal mode with shuffles and 50 in
# relaxed mode (the two side by side): the command fails when a level was dealt by the random deal or won in fewer
# than 70 % of its runs.
#   leveltest_shipped.sh LEVELTEST RESOURCES
set -uo pipefail
tool=$1
resources=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data
cd "$home" || exit 1
"$tool" "$resources" --runs 50 > normal.txt 2>&1 &
normal=$!
"$tool" "$resources" --runs 50 --relaxed > relaxed.txt 2>&1 &
relaxed=$!
status=0
wait $normal || status=1
wait $relaxed || status=1
for mode in normal relaxed; do
  echo "== $mode mode"
  # The table, without the deal builder's console lines; all of them when the table is missing.
  grep -E '^[0-9]+/[0-9]+ wins=' $mode.txt || { cat $mode.txt; status=1; }
done
exit $status
