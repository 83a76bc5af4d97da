# The start-up tests run the game program itself from its assembled folders.
if(TARGET test_shell)
  add_dependencies(test_shell game_folder_mahjong game_folder_nonograms)
endif()
