#!/usr/bin/env bash
# Every shipped mahjong level played by the automatic tester, 400 runs in normal mode with shuffles and 400 in
# relaxed mode (the two side by side): the command fails when a level was dealt by the random deal or won in fewer
# runs than the tool's gate allows (70 % less the shortfall that chance gives a level at 70 % but once in 100,000
# tests: 240 of 400). The weakest shipped level wins about 75 % of its runs in normal mode (297 to 311 of 400 for
# seeds 1, 3, 7, 9 and 11), six standard deviations above the gate, so no seed fails it; at 50 runs and a flat 70 %
# seeds 7, 9 and 11 of the first twelve failed.
# With SHARD/SHARDS (say 2/4) it plays every SHARDS-th level of the shipped list from the SHARD-th on, so that a few
# such tests together play them all, each well inside its time limit.
#   leveltest_shipped.sh LEVELTEST RESOURCES [SHARD/SHARDS]
set -uo pipefail
tool=$1
resources=$2
shard=${3:-1/1}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data
levels=()
index=0
for file in "$resources"/xml/levels/*/*.xml; do
  name=${file#"$resources"/xml/levels/}
  name=${name%.xml}
  [[ $name =~ ^[0-9]+/[0-9]+$ ]] || continue
  (( index++ % ${shard#*/} == ${shard%/*} - 1 )) && levels+=("$name")
done
if (( ${#levels[@]} == 0 )); then
  echo "no shipped level under $resources/xml/levels for shard $shard"
  exit 1
fi
cd "$home" || exit 1
"$tool" "$resources" --runs 400 "${levels[@]}" > normal.txt 2>&1 &
normal=$!
"$tool" "$resources" --runs 400 --relaxed "${levels[@]}" > relaxed.txt 2>&1 &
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
