# Every shipped level through the command-line tester, in both modes: four tests, each a quarter of the levels, so
# that each stays well inside its time limit on a loaded machine and they run side by side.
if(TARGET leveltest AND TARGET test_game_folder)
  foreach(shard 1 2 3 4)
    set(name MahjongShippedLevels.TesterWinsEveryLevelWithoutTheRandomDeal/${shard}of4)
    add_test(NAME ${name}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/leveltest_shipped.sh $<TARGET_FILE:leveltest> ${CMAKE_BINARY_DIR}/tests/Resources
              ${shard}/4)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_VIDEODRIVER=offscreen")
  endforeach()
endif()
