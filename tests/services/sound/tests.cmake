# The sound tests make their Ogg Vorbis files at run time with the encoder and query OpenAL directly.
foreach(target test_services_sound test_services_sound_nodevice
    test_services_sound_fewsources)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE PkgConfig::VORBISENC OpenAL::OpenAL)
  endif()
endforeach()
