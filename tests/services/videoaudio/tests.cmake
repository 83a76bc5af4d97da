# The video sound tests make their videos at run time with the generator and query OpenAL directly.
foreach(target test_services_videoaudio)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE qel_videogen OpenAL::OpenAL)
  endif()
endforeach()
