# The content checks read the generated files with the libraries the game reads them with.
if(TARGET test_tools_fontgen)
  target_link_libraries(test_tools_fontgen PRIVATE PNG::PNG PkgConfig::PUGIXML)
endif()
if(TARGET test_tools_soundgen)
  target_link_libraries(test_tools_soundgen PRIVATE PkgConfig::VORBISFILE PkgConfig::PUGIXML)
endif()
if(TARGET test_tools_artgen)
  target_link_libraries(test_tools_artgen PRIVATE PNG::PNG JPEG::JPEG PkgConfig::PUGIXML)
  # The damaged-recipe cases run the generator itself.
  add_dependencies(test_tools_artgen artgen)
endif()
