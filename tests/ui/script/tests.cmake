# The script tests play a short video made at run time with the generator.
if(TARGET test_ui_script)
  target_link_libraries(test_ui_script PRIVATE qel_videogen)
endif()
