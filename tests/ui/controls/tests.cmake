# The control tests make their click sounds at run time with the Ogg Vorbis encoder.
if(TARGET test_ui_controls)
  target_link_libraries(test_ui_controls PRIVATE PkgConfig::VORBISENC OpenAL::OpenAL)
endif()
