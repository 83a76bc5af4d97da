# Installs both games, run by `cmake --install` and by CPack, in the layout that the prefix asks for:
#   a desktop prefix, one that ends in /usr, /usr/local or /.local (PREFIX below), lays them out as the
#   freedesktop conventions expect, each game under a name of its own, quellmark-<game>:
#     PREFIX/bin/quellmark-<game>                          the program, which finds its data under share/
#     PREFIX/share/quellmark-<game>/Resources/             that game's data
#     PREFIX/share/applications/org.quellmark.<game>.desktop, PREFIX/share/metainfo/org.quellmark.<game>.metainfo.xml
#     PREFIX/share/icons/hicolor/<size>/apps/org.quellmark.<game>.png (and scalable/apps/...svg)
#   any other prefix gets one folder per game, PREFIX/<game>/game beside PREFIX/<game>/Resources/, to move anywhere.
# The install rule sets QEL_GAMES, QEL_GAME_PROGRAM, QEL_RESOURCES_DIR (the build's complete Resources),
# QEL_OUTPUT_DIR (the assembled game folders, whose configuration is each game's own), QEL_DESKTOP_SOURCE_DIR (the
# entry templates), QEL_DESKTOP_BUILD_DIR (the icons and metainfo made by the build) and QEL_STRIP.

# What belongs to one game alone is said by rules on the paths under Resources/, so that files added later follow
# them: the game's level folder, every folder or file under xml/ and images/ named for the game, and the few
# shared-looking folders only it reads. Files that a shared list names (the sound bank's sounds) stay in both.
set(QEL_GAME_ONLY_DATA_mahjong "xml/levels" "atlases/tiles_[^/]*" "images/game/tiles")
set(QEL_GAME_ONLY_NAME_mahjong mahjong)
set(QEL_GAME_ONLY_DATA_nonograms "xml/levels_nonograms")
set(QEL_GAME_ONLY_NAME_nonograms nonogram)

# file(INSTALL) lists what it wrote in CMAKE_INSTALL_MANIFEST_FILES of the scope it runs in (install_manifest.txt
# is made from it), so every function below hands that list up to its caller.
function(qel_is_desktop_prefix prefix result)
  string(REGEX MATCH "(^|/)(usr|usr/local|\\.local)/*$" matched "${prefix}")
  if(matched)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The game's data as real files in DESTINATION: the build's Resources without the other game's own files and
# without the build's own files, and the game's own configuration.
function(qel_install_game_data game_name destination)
  string(REGEX REPLACE "([.+*?()|^$])" "\\\\\\1" resources_regex "${QEL_RESOURCES_DIR}")
  set(left_out)
  foreach(other IN LISTS QEL_GAMES)
    if(other STREQUAL game_name)
      continue()
    endif()
    foreach(path IN LISTS QEL_GAME_ONLY_DATA_${other})
      list(APPEND left_out REGEX "^${resources_regex}/${path}(/|$)" EXCLUDE)
    endforeach()
    list(APPEND left_out
      REGEX "^${resources_regex}/(xml|images)/(.*/)?[^/]*${QEL_GAME_ONLY_NAME_${other}}[^/]*(/|$)" EXCLUDE)
  endforeach()
  file(INSTALL DESTINATION "${destination}" TYPE DIRECTORY FILES "${QEL_RESOURCES_DIR}/"
    PATTERN CMakeFiles EXCLUDE
    PATTERN cmake_install.cmake EXCLUDE
    PATTERN CTestTestfile.cmake EXCLUDE
    PATTERN Makefile EXCLUDE
    REGEX "^${resources_regex}/xml/config\\.xml$" EXCLUDE
    ${left_out})
  file(INSTALL DESTINATION "${destination}/xml" TYPE FILE
    FILES "${QEL_OUTPUT_DIR}/${game_name}/Resources/xml/config.xml")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

function(qel_install_program destination name)
  file(INSTALL DESTINATION "${destination}" TYPE PROGRAM RENAME "${name}" FILES "${QEL_GAME_PROGRAM}")
  if(CMAKE_INSTALL_DO_STRIP AND QEL_STRIP)
    execute_process(COMMAND "${QEL_STRIP}" "$ENV{DESTDIR}${destination}/${name}" RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
      message(FATAL_ERROR "InstallGames: cannot strip ${destination}/${name}")
    endif()
  endif()
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

# The menu entry names the program by its full path, so that it starts whether or not PREFIX/bin is on the
# desktop session's PATH (~/.local/bin often is not).
function(qel_install_desktop_entry game_name id launcher)
  set(QEL_LAUNCHER "${launcher}")
  # A folder for each place installed to, since installs to other prefixes may run at the same time.
  string(MD5 place "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(entry "${QEL_DESKTOP_BUILD_DIR}/installed/${place}/${id}.desktop")
  configure_file("${QEL_DESKTOP_SOURCE_DIR}/${id}.desktop.in" "${entry}" @ONLY)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${entry}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

function(qel_install_desktop_game game_name)
  set(name "quellmark-${game_name}")
  set(id "org.quellmark.${game_name}")
  set(prefix "${CMAKE_INSTALL_PREFIX}")
  qel_install_program("${prefix}/bin" "${name}")
  qel_install_game_data(${game_name} "${prefix}/share/${name}/Resources")
  qel_install_desktop_entry(${game_name} ${id} "${prefix}/bin/${name}")
  file(INSTALL DESTINATION "${prefix}/share/metainfo" TYPE FILE
    FILES "${QEL_DESKTOP_BUILD_DIR}/${id}.metainfo.xml")
  file(INSTALL DESTINATION "${prefix}/share/icons" TYPE DIRECTORY
    FILES "${QEL_DESKTOP_BUILD_DIR}/icons/${game_name}/hicolor")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

function(qel_install_game_folder game_name)
  qel_install_program("${CMAKE_INSTALL_PREFIX}/${game_name}" game)
  qel_install_game_data(${game_name} "${CMAKE_INSTALL_PREFIX}/${game_name}/Resources")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

qel_is_desktop_prefix("${CMAKE_INSTALL_PREFIX}" desktop_layout)
foreach(game_name IN LISTS QEL_GAMES)
  if(desktop_layout)
    qel_install_desktop_game(${game_name})
  else()
    qel_install_game_folder(${game_name})
  endif()
endforeach()
