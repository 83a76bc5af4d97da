# End to end: the real program under a virtual X server, driven by xdotool (tests/e2e/run_game.sh). Runs only
# where the X tools are installed (scripts/setup installs them).
find_package(X11)
find_program(XVFB_RUN xvfb-run)
find_program(XDOTOOL xdotool)
if(X11_FOUND AND XVFB_RUN AND XDOTOOL AND TARGET game_folder_mahjong)
  add_executable(x11_window_helper ${CMAKE_CURRENT_LIST_DIR}/x11_window_helper.cpp)
  target_compile_options(x11_window_helper PRIVATE ${QEL_WARNINGS})
  target_link_libraries(x11_window_helper PRIVATE X11::X11 PNG::PNG)
  # Its frame count, for scripts/compare-frames, reads the damage extension where its headers are installed.
  if(X11_Xdamage_FOUND AND X11_Xfixes_FOUND)
    target_link_libraries(x11_window_helper PRIVATE X11::Xdamage X11::Xfixes)
    target_compile_definitions(x11_window_helper PRIVATE QEL_HAVE_XDAMAGE)
  endif()
  # A script over tests/e2e/e2e_lib.sh run on one game's folder, with its screenshots in build*/screenshots.
  function(qel_add_e2e_test name script game)
    cmake_parse_arguments(PARSE_ARGV 3 run "LONG" "" "")
    add_test(NAME EndToEnd.${name}
      COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${script}
        --cmake ${CMAKE_COMMAND}
        --assemble ${CMAKE_SOURCE_DIR}/Game/main/AssembleGame.cmake
        --resources ${QEL_RESOURCES_DIR}
        --game ${QEL_OUTPUT_DIR}/${game}
        --overlay ${CMAKE_SOURCE_DIR}/Game/main/games/${game}.xml
        --helper $<TARGET_FILE:x11_window_helper>
        --screenshots ${CMAKE_BINARY_DIR}/screenshots
        ${run_UNPARSED_ARGUMENTS})
    # Alone on the machine: a loaded one delays the frames past what a player would wait for. A game built with
    # the sanitizers draws its frames several times slower, so every wait of the script is longer there.
    set(patience 1)
    if(QEL_SANITIZE)
      set(patience 4)
    endif()
    set(labels e2e)
    if(run_LONG)
      list(APPEND labels long)
    endif()
    set_tests_properties(EndToEnd.${name} PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE LABELS "${labels}"
      ENVIRONMENT "ALSOFT_DRIVERS=null;QEL_E2E_PATIENCE=${patience}")
  endfunction()
  # The runs that cross the most ground (start to title, a level of each game played to its win) run with every
  # test; the others carry the label "long" and run with scripts/test --long: each is a minute or more of a real
  # program, several under the sanitizers, and together they would take most of a two-core machine's test time.
  qel_add_e2e_test(GameWindowUnderX run_game.sh mahjong)
  qel_add_e2e_test(StartRoad start_road.sh mahjong)
  qel_add_e2e_test(StartRefusals start_refusals.sh mahjong)
  qel_add_e2e_test(MahjongPlayToTheWin play_road.sh mahjong)
  qel_add_e2e_test(NonogramsWin nonograms_win.sh nonograms)
  qel_add_e2e_test(MahjongLevel mahjong_level.sh mahjong LONG)
  qel_add_e2e_test(MahjongEditor mahjong_editor.sh mahjong LONG)
  qel_add_e2e_test(MahjongPause mahjong_pause.sh mahjong LONG)
  qel_add_e2e_test(MahjongLevelTester mahjong_tester.sh mahjong LONG)
  # A new player's first level and lesson, then with the developer keys the last level, the ending and the title.
  qel_add_e2e_test(MahjongRoad mahjong_road.sh mahjong LONG)
  qel_add_e2e_test(NonogramsField nonograms_field.sh nonograms LONG)
  qel_add_e2e_test(NonogramsGameOver nonograms_game_over.sh nonograms LONG)
  qel_add_e2e_test(NonogramsTutorial nonograms_tutorial.sh nonograms LONG)
  qel_add_e2e_test(NonogramsRoad nonograms_road.sh nonograms LONG)
  # The focus taken away in the middle of a fade, in each game.
  qel_add_e2e_test(MahjongFocusInFades mahjong_focus.sh mahjong LONG)
  qel_add_e2e_test(NonogramsFocusInFades nonograms_focus.sh nonograms LONG)
  qel_add_e2e_test(OptionsFullScreen options_fullscreen.sh mahjong LONG)
  # A window manager decorates, places and focuses the window: the same switches under a small one, where
  # Debian's openbox is installed.
  find_program(OPENBOX openbox)
  if(OPENBOX)
    qel_add_e2e_test(OptionsFullScreenUnderAWindowManager options_fullscreen.sh mahjong LONG --window-manager ${OPENBOX})
  endif()
  # Three levels' lessons, some seventy clicks: about five minutes of the plain build, more with the sanitizers.
  set_tests_properties(EndToEnd.NonogramsTutorial PROPERTIES TIMEOUT 1500)

  # The test runs the assembled program and the helper; neither is a dependency of a test program.
  add_custom_target(e2e_programs ALL DEPENDS x11_window_helper)
  add_dependencies(e2e_programs game_folder_mahjong game_folder_nonograms)
endif()
