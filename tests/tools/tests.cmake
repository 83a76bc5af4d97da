# The content checks read the generated files with the libraries the game reads them with.
if(TARGET test_tools_fontgen)
  target_link_libraries(test_tools_fontgen PRIVATE PNG::PNG PkgConfig::PUGIXML)
endif()
if(TARGET test_tools_soundgen)
  target_link_libraries(test_tools_soundgen PRIVATE PkgConfig::VORBISFILE PkgConfig::PUGIXML)
endif()
