# Every shipped level through the command-line tester, in both modes.
if(TARGET leveltest AND TARGET test_game_folder)
  add_test(NAME MahjongShippedLevels.TesterWinsEveryLevelWithoutTheRandomDeal
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/leveltest_shipped.sh $<TARGET_FILE:leveltest> ${CMAKE_BINARY_DIR}/tests/Resources)
  set_tests_properties(MahjongShippedLevels.TesterWinsEveryLevelWithoutTheRandomDeal PROPERTIES TIMEOUT 300
    ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_VIDEODRIVER=offscreen")
endif()
