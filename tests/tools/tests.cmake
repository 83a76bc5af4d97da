# The content checks read the generated files with the libraries the game reads them with.
if(TARGET test_tools_fontgen)
  target_link_libraries(test_tools_fontgen PRIVATE PNG::PNG PkgConfig::PUGIXML)
  # The missing-face case runs the generator itself.
  add_dependencies(test_tools_fontgen fontgen)
endif()
if(TARGET test_tools_soundgen)
  target_link_libraries(test_tools_soundgen PRIVATE PkgConfig::VORBISFILE PkgConfig::PUGIXML)
endif()
if(TARGET test_tools_artgen)
  target_link_libraries(test_tools_artgen PRIVATE PNG::PNG JPEG::JPEG PkgConfig::PUGIXML)
  # The damaged-recipe cases run the generator itself.
  add_dependencies(test_tools_artgen artgen)
endif()
if(TARGET test_tools_tilegen)
  target_link_libraries(test_tools_tilegen PRIVATE PNG::PNG)
endif()
if(TARGET test_tools_levelgen)
  add_dependencies(test_tools_levelgen levelgen)
endif()
if(TARGET test_tools_nonogramlevels)
  target_link_libraries(test_tools_nonogramlevels PRIVATE PkgConfig::PUGIXML)
  add_dependencies(test_tools_nonogramlevels nonogramlevels)
  # The level check once more inside the test program, which hands it a solver that can answer another picture
  # than the clues give: no level file can, as the clues are the picture's.
  add_library(nonogram_check_under_test OBJECT ${CMAKE_SOURCE_DIR}/tools/nonogramlevels/LevelCheck.cpp)
  target_compile_options(nonogram_check_under_test PRIVATE ${QEL_WARNINGS})
  target_link_libraries(nonogram_check_under_test PRIVATE qel_game PkgConfig::PUGIXML)
  target_link_libraries(test_tools_nonogramlevels PRIVATE nonogram_check_under_test)
  target_include_directories(test_tools_nonogramlevels PRIVATE ${CMAKE_SOURCE_DIR}/tools/nonogramlevels)
endif()
# Every shipped nonograms level passes the level check: read as the game reads it, solved by line logic alone.
if(TARGET nonogramlevels)
  add_test(NAME NonogramLevels.ShippedLevelsPassTheCheck
    COMMAND $<TARGET_FILE:nonogramlevels> check ${QEL_RESOURCES_DIR})
endif()
