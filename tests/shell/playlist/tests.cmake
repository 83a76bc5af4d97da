# The playlist's tests make their tracks at run time with the encoder.
if(TARGET test_shell_playlist)
  target_link_libraries(test_shell_playlist PRIVATE PkgConfig::VORBISENC OpenAL::OpenAL)
endif()
