# The start-up tests run the game program itself from its assembled folders, and install it with CMake; the
# desktop install is checked with Debian's desktop-file-validate and appstreamcli (scripts/setup installs them).
if(TARGET test_shell)
  add_dependencies(test_shell game_folder_mahjong game_folder_nonograms desktop_icons)
  find_program(QEL_DESKTOP_FILE_VALIDATE_PROGRAM desktop-file-validate)
  find_program(QEL_APPSTREAMCLI_PROGRAM appstreamcli)
  set(desktop_file_validate "")
  set(appstreamcli "")
  if(QEL_DESKTOP_FILE_VALIDATE_PROGRAM)
    set(desktop_file_validate ${QEL_DESKTOP_FILE_VALIDATE_PROGRAM})
  endif()
  if(QEL_APPSTREAMCLI_PROGRAM)
    set(appstreamcli ${QEL_APPSTREAMCLI_PROGRAM})
  endif()
  target_compile_definitions(test_shell PRIVATE QEL_CMAKE_COMMAND="${CMAKE_COMMAND}"
    QEL_DESKTOP_FILE_VALIDATE="${desktop_file_validate}" QEL_APPSTREAMCLI="${appstreamcli}")
endif()
