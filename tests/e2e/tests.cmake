# End to end: the real program under a virtual X server, driven by xdotool (tests/e2e/run_game.sh). Runs only
# where the X tools are installed (scripts/setup installs them).
find_package(X11)
find_program(XVFB_RUN xvfb-run)
find_program(XDOTOOL xdotool)
if(X11_FOUND AND XVFB_RUN AND XDOTOOL AND TARGET game_folder_mahjong)
  add_executable(x11_window_helper ${CMAKE_CURRENT_LIST_DIR}/x11_window_helper.cpp)
  target_compile_options(x11_window_helper PRIVATE ${QEL_WARNINGS})
  target_link_libraries(x11_window_helper PRIVATE X11::X11)
  add_test(NAME EndToEnd.GameWindowUnderX
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_game.sh
      --cmake ${CMAKE_COMMAND}
      --assemble ${CMAKE_SOURCE_DIR}/Game/main/AssembleGame.cmake
      --resources ${QEL_RESOURCES_DIR}
      --game ${QEL_OUTPUT_DIR}/mahjong
      --overlay ${CMAKE_SOURCE_DIR}/Game/main/games/mahjong.xml
      --helper $<TARGET_FILE:x11_window_helper>)
  set_tests_properties(EndToEnd.GameWindowUnderX PROPERTIES TIMEOUT 120 ENVIRONMENT "ALSOFT_DRIVERS=null")
  # The test runs the assembled program and the helper; neither is a dependency of a test program.
  add_custom_target(e2e_programs ALL DEPENDS x11_window_helper)
  add_dependencies(e2e_programs game_folder_mahjong)
endif()
