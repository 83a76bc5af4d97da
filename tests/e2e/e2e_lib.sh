# What the end-to-end scripts share; each script sources this file and calls `e2e_begin "$@"` first.
#
# Outside the virtual X server e2e_begin assembles the script's own game folder (the shipped configuration, the log
# on, the entries of E2E_CONFIG and of every --overlay), makes a fresh HOME, and runs the script again under
# xvfb-run; the script's exit status is the run's. Inside, e2e_begin returns and the script's steps follow.
#
# Arguments (from tests/e2e/tests.cmake): --cmake --assemble --resources --game --helper --screenshots, --overlay
# (any number), and --window-manager (a program run on the virtual screen before the script's steps; without it
# there is none). Settings a script may give before e2e_begin:
#   E2E_CONFIG   configuration entries (<element .../> lines) added after the overlays
#   E2E_SCREEN   the virtual screen, "1366x768" unless set: the game's full screen is then its design size, so a
#                design unit is a pixel
#   E2E_PREPARE  a function run in the game folder after it is assembled (e2e_replace_file may be used there)

# How many times longer every wait is (a game built with the sanitizers is slower).
E2E_PATIENCE=${QEL_E2E_PATIENCE:-1}

e2e_fail() {
  echo "FAIL: $*" >&2
  if [ -n "${E2E_FOLDER:-}" ] && [ -f "$E2E_FOLDER/console.txt" ]; then
    echo "--- game console ---" >&2
    tail -n 40 "$E2E_FOLDER/console.txt" >&2 || true
  fi
  exit 1
}

# Polls a command every 50 ms until it succeeds or the seconds (times E2E_PATIENCE) have passed.
wait_for() {
  local seconds=$1; shift
  local tries=$((seconds * 20 * E2E_PATIENCE))
  for ((i = 0; i < tries; i++)); do
    if "$@" > /dev/null 2>&1; then return 0; fi
    sleep 0.05
  done
  return 1
}

e2e_begin() {
  if [ "${1:-}" = "--inner" ]; then
    E2E_FOLDER=$QEL_E2E_FOLDER
    cd "$E2E_FOLDER"
    [ -z "${QEL_E2E_WINDOW_MANAGER:-}" ] || e2e_start_window_manager
    return 0
  fi
  local cmake_program="" assemble="" resources="" game="" overlays=""
  E2E_HELPER="" E2E_SCREENSHOTS=""
  while [ $# -gt 0 ]; do
    case "$1" in
      --cmake) cmake_program=$2 ;;
      --assemble) assemble=$2 ;;
      --resources) resources=$2 ;;
      --game) game=$2 ;;
      --overlay) overlays="$overlays;$2" ;;
      --helper) E2E_HELPER=$2 ;;
      --screenshots) E2E_SCREENSHOTS=$2 ;;
      --window-manager) export QEL_E2E_WINDOW_MANAGER=$2 ;;
      *) e2e_fail "unknown argument $1" ;;
    esac
    shift 2
  done
  local work
  work=$(mktemp -d "${TMPDIR:-/tmp}/qel-e2e-XXXXXX")
  # shellcheck disable=SC2064
  trap "rm -rf '$work'" EXIT
  {
    echo '<elements>'
    echo '  <element id="use_log" type="bool" value="true"/>'
    echo "${E2E_CONFIG:-}"
    echo '</elements>'
  } > "$work/e2e_config.xml"
  "$cmake_program" -DRESOURCES="$resources" -DOUTPUT="$work/game" -DOVERLAYS="${overlays#;};$work/e2e_config.xml" \
    -DEXECUTABLE="$game/game" -P "$assemble" > /dev/null || e2e_fail "the game folder was not assembled"
  if [ -n "${E2E_PREPARE:-}" ]; then
    (cd "$work/game" && "$E2E_PREPARE") || e2e_fail "the game folder was not prepared"
  fi
  [ -z "$E2E_SCREENSHOTS" ] || mkdir -p "$E2E_SCREENSHOTS"
  export XDG_RUNTIME_DIR="$work" HOME="$work" XDG_DATA_HOME="$work/.local/share"
  export QEL_E2E_FOLDER="$work/game" E2E_HELPER E2E_SCREENSHOTS
  local status=0
  xvfb-run -a -s "-screen 0 ${E2E_SCREEN:-1366x768}x24" "$0" --inner || status=$?
  exit $status
}

# Starts the window manager and waits until it has taken the screen (it names its check window on the root).
e2e_start_window_manager() {
  "$QEL_E2E_WINDOW_MANAGER" > window_manager.txt 2>&1 &
  wait_for 10 eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    e2e_fail "the window manager $QEL_E2E_WINDOW_MANAGER did not start"
}

# In the game folder, makes a folder of Resources (a relative path) and the folders on its way real folders of
# links, so that what the game writes there stays in the test's own folder and the build's Resources stay untouched.
e2e_own_folder() {
  local path=Resources part
  IFS=/ read -ra parts <<< "$1"
  for part in "${parts[@]}"; do
    path="$path/$part"
    if [ -L "$path" ]; then
      local target
      target=$(readlink -f "$path")
      rm "$path"
      mkdir "$path"
      for entry in "$target"/*; do ln -s "$entry" "$path/$(basename "$entry")"; done
    fi
  done
}

# In the game folder, replaces the file at a relative path of Resources with a copy of another.
e2e_replace_file() {
  e2e_own_folder "$(dirname "$1")"
  rm -f "Resources/$1"
  cp "$2" "Resources/$1"
}

log_has() { grep -qF -- "$1" "$E2E_FOLDER/log.txt"; }
log_count() { grep -cF -- "$1" "$E2E_FOLDER/log.txt" || true; }
# True once the log holds more lines with the text than the count given; wait_for reads the log again each try.
log_count_above() { [ "$(log_count "$1")" -gt "$2" ]; }

# Waits for a line in the game's log, or fails with the message.
e2e_wait_log() {
  local seconds=$1 text=$2
  wait_for "$seconds" log_has "$text" || e2e_fail "${3:-no \"$text\" in the log}"
}

# E2E_WINDOW becomes the game's window, when there is one now.
e2e_find_window() {
  E2E_WINDOW=$(xdotool search --class '^org\.quellmark\.(mahjong|nonograms)$' 2> /dev/null | head -1) || true
  [ -n "$E2E_WINDOW" ]
}

# Starts the game in its folder and waits for its window; E2E_WINDOW, E2E_PID and the window's place follow.
e2e_start() {
  ./game > console.txt 2>&1 &
  E2E_PID=$!
  trap 'kill -9 $E2E_PID 2> /dev/null || true' EXIT
  wait_for 30 e2e_find_window || e2e_fail "no game window appeared"
  e2e_wait_log 30 "Starting load game code!" "the engine did not load"
  # The first window found may be a short-lived one made before the game's own: look again now.
  e2e_find_window || e2e_fail "the game window went away"
  e2e_measure_window
}

e2e_measure_window() {
  local geometry
  geometry=$(xwininfo -id "$E2E_WINDOW")
  E2E_LEFT=$(awk '/Absolute upper-left X:/ {print $4}' <<< "$geometry")
  E2E_TOP=$(awk '/Absolute upper-left Y:/ {print $4}' <<< "$geometry")
  E2E_WIDTH=$(awk '/^ *Width:/ {print $2}' <<< "$geometry")
  E2E_HEIGHT=$(awk '/^ *Height:/ {print $2}' <<< "$geometry")
}

# The screen point of design units (x, y) from the window's centre, y downwards, in a 1366 x 768 design.
e2e_screen_point() {
  awk -v x="$1" -v y="$2" -v l="$E2E_LEFT" -v t="$E2E_TOP" -v w="$E2E_WIDTH" -v h="$E2E_HEIGHT" 'BEGIN {
    s = w / 1366; if (h / 768 < s) s = h / 768
    printf "%d %d\n", l + w / 2 + x * s, t + h / 2 + y * s }'
}

e2e_move() {
  local point
  point=$(e2e_screen_point "$1" "$2")
  # shellcheck disable=SC2086
  xdotool mousemove --sync $point
}

# A click at design units (x, y); the button is 1 (left) unless given.
e2e_click() {
  e2e_move "$1" "$2"
  local button=${3:-1} presses
  # The game reads the pointer at the press; wait for the press and the release to reach its log.
  presses=$(log_count "Mouse up")
  xdotool click "$button"
  wait_for 10 log_count_above "Mouse up" "$presses" ||
    e2e_fail "the click at $1, $2 did not reach the game"
}

# Keys by their X names (Return, Escape, F3 ...), one after another.
e2e_key() {
  xdotool windowfocus --sync "$E2E_WINDOW"
  xdotool key --delay 60 "$@"
}

e2e_type() {
  xdotool windowfocus --sync "$E2E_WINDOW"
  xdotool type --delay 60 -- "$1"
}

# Keeps what the window shows as <screenshots>/e2e_<name>.png.
e2e_shot() {
  [ -n "$E2E_SCREENSHOTS" ] || return 0
  "$E2E_HELPER" png "$E2E_WINDOW" "$E2E_SCREENSHOTS/e2e_$1.png" || e2e_fail "no screenshot $1"
}

# Waits for the game to end by itself and checks its exit code.
e2e_expect_exit() {
  local expected=$1 code=0
  timeout $((20 * E2E_PATIENCE)) tail --pid="$E2E_PID" -f /dev/null || e2e_fail "the game did not end"
  wait "$E2E_PID" || code=$?
  trap - EXIT
  [ "$code" -eq "$expected" ] || e2e_fail "the game ended with $code, expected $expected"
}

e2e_hash() { "$E2E_HELPER" hash "$E2E_WINDOW"; }
# True once the window shows something else than the hash given; wait_for takes a new picture at each try.
e2e_hash_differs() { [ "$(e2e_hash)" != "$1" ]; }

# Waits until the picture has stayed the same for half a second (an animation has ended), at most the seconds
# given (E2E_SETTLE_SECONDS, 10 unless set, when not given); a screen that keeps moving is no failure.
e2e_settle() {
  local seconds=${1:-${E2E_SETTLE_SECONDS:-10}} last="" now same=0
  for ((i = 0; i < seconds * 4; i++)); do
    now=$(e2e_hash)
    if [ "$now" = "$last" ]; then
      same=$((same + 1))
      [ $same -ge 2 ] && return 0
    else
      same=0
    fi
    last=$now
    sleep 0.25
  done
}

# Waits until the picture differs from the hash given (what a click should change), then until it settles.
e2e_wait_change() {
  local before=$1 what=$2
  wait_for 20 e2e_hash_differs "$before" || e2e_fail "the screen did not change: $what"
  e2e_settle
}

# A click that must change the screen; the screen then settles.
e2e_click_and_wait() {
  local before
  before=$(e2e_hash)
  e2e_click "$1" "$2"
  e2e_wait_change "$before" "${3:-click at $1, $2}"
}

# From a fresh start to the title with a first profile of that name: the splash clicked through, the loading
# screen, the name typed into the window the player list opens with, the list closed. With a prefix given, the
# steps leave screenshots <prefix>01_splash to <prefix>05_player_list.
e2e_first_profile() {
  local name=$1 prefix=${2:-}
  shoot() { [ -z "$prefix" ] || e2e_shot "$prefix$1"; }
  e2e_wait_log 20 "Scene splash"
  e2e_settle 5
  shoot 01_splash
  # Three clicks skip a slide; clicks go on until the loading screen comes.
  local clicks=0
  until log_has "Scene preloader"; do
    [ $clicks -lt 60 ] || e2e_fail "clicks did not end the splash"
    e2e_click 0 0
    clicks=$((clicks + 1))
    sleep 0.1
  done
  shoot 02_preloader
  e2e_wait_log 60 "Scene title" "the loading screen did not lead to the title"
  e2e_settle
  shoot 03_first_profile
  e2e_type "$name"
  e2e_settle
  shoot 04_name_typed
  e2e_click_and_wait -140 105 "OK of the name window"
  shoot 05_player_list
  e2e_click_and_wait 390 -305 "the player list's close button"
}

# From the title of a new profile to mahjong's pack 1 level 1: play, the normal mode, pack 1, level 1, the start
# comics closed; waits until the level has opened with every tile of its file. With a prefix given, the steps
# leave screenshots <prefix>game_mode, <prefix>packs, <prefix>levels and <prefix>comics.
e2e_open_first_mahjong_level() {
  local prefix=${1:-}
  shoot() { [ -z "$prefix" ] || e2e_shot "$prefix$1"; }
  e2e_click_and_wait 0 -70 "the play button"
  shoot game_mode
  e2e_click_and_wait -270 130 "the normal mode"
  shoot packs
  e2e_first_pack_level "$prefix"
  E2E_TILES=$(grep -c "<object " Resources/xml/levels/1/1.xml)
  e2e_wait_log 30 "Mahjong level 1-1: $E2E_TILES tiles" "level 1 of pack 1 did not open with its $E2E_TILES tiles"
  # The goals window opens once the tiles have flown in, over the first level's tutorial offer.
  e2e_settle
  E2E_TUTORIAL_OFFER=1
}

# Closes a mahjong level's goals window by its play button; on the first level, the tutorial offer behind it is
# declined (its no button) unless E2E_KEEP_TUTORIAL_OFFER is set.
e2e_close_mahjong_goals() {
  e2e_click_and_wait 0 170 "the goals window's play button"
  if [ -n "${E2E_TUTORIAL_OFFER:-}" ]; then
    E2E_TUTORIAL_OFFER=
    [ -n "${E2E_KEEP_TUTORIAL_OFFER:-}" ] || e2e_click_and_wait 250 120 "the tutorial offer's no button"
  fi
}

# From the pack list: pack 1, its level 1, and the start comics of a new profile's first game closed by their cross.
# With a prefix given, the steps leave screenshots <prefix>levels and <prefix>comics.
e2e_first_pack_level() {
  local prefix=${1:-}
  e2e_click_and_wait -370 0 "pack 1"
  [ -z "$prefix" ] || e2e_shot "${prefix}levels"
  e2e_click_and_wait -400 -120 "level 1"
  [ -z "$prefix" ] || e2e_shot "${prefix}comics"
  e2e_click 494 -330
}

# From the title of a new profile to nonograms' pack 1 level 1 (the sailboat): play opens the packs at once, then
# pack 1, level 1, the start comics closed; waits until the level has opened with its grid and clues. Its tutorial
# question is declined unless E2E_KEEP_TUTORIAL_OFFER is set. With a prefix given, the steps leave screenshots
# <prefix>packs, <prefix>levels and <prefix>comics.
e2e_open_first_nonograms_level() {
  local prefix=${1:-}
  e2e_click_and_wait 0 -70 "the play button"
  [ -z "$prefix" ] || e2e_shot "${prefix}packs"
  e2e_first_pack_level "$prefix"
  e2e_wait_log 30 "Nonograms level 1-1: 5 x 5 cells, 10 clues" "the sailboat did not open with its grid and clues"
  e2e_settle
  [ -n "${E2E_KEEP_TUTORIAL_OFFER:-}" ] || e2e_decline_nonograms_tutorial
}

# Pack 1 levels 1 to 3 of nonograms open with a tutorial question: its no button (the shared dialog's, at the right).
e2e_decline_nonograms_tutorial() {
  e2e_click_and_wait 250 120 "the tutorial question's no button"
}

# A fresh start of the game to the sailboat, through a first profile.
e2e_start_first_nonograms_level() {
  e2e_start
  e2e_first_profile Nona
  e2e_open_first_nonograms_level "$@"
}

# A click on cell (x, y) of a nonograms level five cells wide: its grid at scale 0.75 puts the cells 30 design units
# apart, the first one's centre at (-1.5, 2.25), and 3 more after each block of five rows. The button is 1 (left,
# the colour) unless given; 3 marks a cell empty. A taller grid sets E2E_NONOGRAMS_FIRST_Y to its first row's centre.
e2e_click_nonograms_cell() {
  e2e_click $((30 * $1 - 1)) $((${E2E_NONOGRAMS_FIRST_Y:-2} + 30 * $2 + 3 * ($2 / 5))) "${3:-1}"
}

# The game started, the first profile made, level 1 of pack 1 opened and its goals window closed, then F3 (with
# `cheats` on): the level editor on that level.
e2e_open_editor_on_first_level() {
  e2e_start
  e2e_first_profile Player
  e2e_open_first_mahjong_level
  local tiles=$E2E_TILES
  e2e_close_mahjong_goals
  e2e_key F3
  e2e_wait_log 10 "Level editor on pack 1 level 1: $tiles tiles" "F3 did not open the editor on the level's $tiles tiles"
  e2e_settle
}

# Takes the keyboard focus from the game for the seconds given (another window has it: the screen's root), then
# gives it back, as a notification or Alt+Tab would.
e2e_take_focus_away() {
  local root
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  xdotool windowfocus "$root"
  sleep "$1"
  xdotool windowfocus --sync "$E2E_WINDOW"
}

# The share of the window's pixels that are not black, in percent.
e2e_lit_percent() {
  local width height lit
  read -r width height lit <<< "$("$E2E_HELPER" pixels "$E2E_WINDOW")"
  echo $((lit * 100 / (width * height)))
}

# In a level: Esc, the pause window's restart (its button at design y given), yes, and the focus lost while the
# pause window closes and the fade runs. The level must start again (its log line, given, comes once more), the
# screen be lit again, and Esc act on it. Screenshots <prefix>1_confirmed to <prefix>3_esc.
e2e_restart_while_the_focus_goes() {
  local restart_y=$1 level_line=$2 prefix=$3 before first
  e2e_ask_in_the_pause_window "$restart_y" "the pause window's restart button"
  e2e_shot "${prefix}1_confirm"
  first=$(log_count "$level_line")
  # Past the dialog's close, into the pause window's: the moment a lost focus used to undo the choice.
  e2e_say_yes_and_take_the_focus 0.3
  wait_for 30 log_count_above "$level_line" "$first" || e2e_fail "the confirmed restart was dropped"
  e2e_settle
  e2e_shot "${prefix}2_back"
  e2e_expect_lit "the screen"
  before=$(e2e_hash)
  e2e_key Escape
  e2e_wait_change "$before" "Esc does nothing after the focus came back"
  e2e_shot "${prefix}3_esc"
}

# In a level: Esc, the pause window's main menu (its button at design y given), yes, and the focus lost in the
# fade to the title; back again, the title must be lit and answer Esc.
e2e_leave_while_the_focus_goes() {
  local menu_y=$1 prefix=$2 titles
  e2e_ask_in_the_pause_window "$menu_y" "the pause window's main menu button"
  titles=$(log_count "Scene title")
  e2e_say_yes_and_take_the_focus 0.5
  wait_for 20 log_count_above "Scene title" "$titles" || e2e_fail "the confirmed leave was dropped"
  e2e_settle
  e2e_shot "${prefix}4_title"
  e2e_expect_lit "the title"
}

# Esc, then the pause window's button at design y given, which asks its question.
e2e_ask_in_the_pause_window() {
  local button_y=$1 what=$2 before
  before=$(e2e_hash)
  e2e_key Escape
  e2e_wait_change "$before" "Esc did not pause"
  e2e_click_and_wait 0 "$button_y" "$what"
}

# The question's yes, and the focus taken away for a second the seconds given after it.
e2e_say_yes_and_take_the_focus() {
  e2e_click -250 120
  sleep "$1"
  e2e_take_focus_away 1
}

# Once the focus has come back, what is named must be lit again.
e2e_expect_lit() {
  local percent
  percent=$(e2e_lit_percent)
  [ "$percent" -gt 40 ] || e2e_fail "$1 stays dark after the focus came back: $percent% lit"
}
