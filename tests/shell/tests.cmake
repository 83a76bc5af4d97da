# The start-up tests run the game program itself from its assembled folders, and install it with CMake.
if(TARGET test_shell)
  add_dependencies(test_shell game_folder_mahjong game_folder_nonograms)
  target_compile_definitions(test_shell PRIVATE QEL_CMAKE_COMMAND="${CMAKE_COMMAND}")
endif()
