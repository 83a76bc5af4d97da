# End to end: the real program under a virtual X server, driven by xdotool (tests/e2e/run_game.sh). Runs only
# where the X tools are installed (scripts/setup installs them).
find_package(X11)
find_program(XVFB_RUN xvfb-run)
find_program(XDOTOOL xdotool)
if(X11_FOUND AND XVFB_RUN AND XDOTOOL AND TARGET game_folder_mahjong)
  add_executable(x11_window_helper ${CMAKE_CURRENT_LIST_DIR}/x11_window_helper.cpp)
  target_compile_options(x11_window_helper PRIVATE ${QEL_WARNINGS})
  target_link_libraries(x11_window_helper PRIVATE X11::X11 PNG::PNG)
  # A script over tests/e2e/e2e_lib.sh run on one game's folder, with its screenshots in build*/screenshots.
  function(qel_add_e2e_test name script game)
    add_test(NAME EndToEnd.${name}
      COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${script}
        --cmake ${CMAKE_COMMAND}
        --assemble ${CMAKE_SOURCE_DIR}/Game/main/AssembleGame.cmake
        --resources ${QEL_RESOURCES_DIR}
        --game ${QEL_OUTPUT_DIR}/${game}
        --overlay ${CMAKE_SOURCE_DIR}/Game/main/games/${game}.xml
        --helper $<TARGET_FILE:x11_window_helper>
        --screenshots ${CMAKE_BINARY_DIR}/screenshots
        ${ARGN})
    # Alone on the machine: a loaded one delays the frames past what a player would wait for. A game built with
    # the sanitizers draws its frames several times slower, so every wait of the script is longer there.
    set(patience 1)
    if(QEL_SANITIZE)
      set(patience 4)
    endif()
    set_tests_properties(EndToEnd.${name} PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE
      ENVIRONMENT "ALSOFT_DRIVERS=null;QEL_E2E_PATIENCE=${patience}")
  endfunction()
  qel_add_e2e_test(GameWindowUnderX run_game.sh mahjong)
  qel_add_e2e_test(StartRoad start_road.sh mahjong)
  qel_add_e2e_test(MahjongLevel mahjong_level.sh mahjong)
  qel_add_e2e_test(MahjongPlayToTheWin play_road.sh mahjong)
  qel_add_e2e_test(MahjongEditor mahjong_editor.sh mahjong)
  qel_add_e2e_test(MahjongPause mahjong_pause.sh mahjong)
  qel_add_e2e_test(MahjongLevelTester mahjong_tester.sh mahjong)
  qel_add_e2e_test(NonogramsField nonograms_field.sh nonograms)
  qel_add_e2e_test(NonogramsWin nonograms_win.sh nonograms)
  qel_add_e2e_test(NonogramsGameOver nonograms_game_over.sh nonograms)
  qel_add_e2e_test(NonogramsTutorial nonograms_tutorial.sh nonograms)
  # Three levels' lessons, some seventy clicks: about five minutes of the plain build, more with the sanitizers.
  set_tests_properties(EndToEnd.NonogramsTutorial PROPERTIES TIMEOUT 1500)

  # The test runs the assembled program and the helper; neither is a dependency of a test program.
  add_custom_target(e2e_programs ALL DEPENDS x11_window_helper)
  add_dependencies(e2e_programs game_folder_mahjong game_folder_nonograms)
endif()
