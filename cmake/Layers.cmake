# Each layer is one static library made of every source under its folders, so that new files join the build
# without editing a CMakeLists. A layer with no sources yet is an interface library, so that its users link
# against it all the same.
set(QEL_WARNINGS -Wall -Wextra)

function(qel_add_layer name)
  cmake_parse_arguments(LAYER "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS LAYER_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_compile_options(${name} PRIVATE ${QEL_WARNINGS})
    target_link_libraries(${name} PUBLIC ${LAYER_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${LAYER_DEPS})
  endif()
endfunction()

# Adds public include folders to a layer, whichever kind of library it turned out to be.
function(qel_layer_includes name)
  get_target_property(kind ${name} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${name} INTERFACE ${ARGN})
  else()
    target_include_directories(${name} PUBLIC ${ARGN})
  endif()
endfunction()

# A program built from every source in one folder.
function(qel_add_program name dir)
  cmake_parse_arguments(PROG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${QEL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${PROG_DEPS})
endfunction()

# Generated content: a rule that runs a generator into the build's Resources folder. OUTPUTS are paths relative to
# that folder; the resources target depends on them.
function(qel_add_generated_content name)
  cmake_parse_arguments(GEN "" "" "OUTPUTS;COMMAND;DEPENDS" ${ARGN})
  set(outputs)
  foreach(out IN LISTS GEN_OUTPUTS)
    list(APPEND outputs ${QEL_RESOURCES_DIR}/${out})
  endforeach()
  add_custom_command(OUTPUT ${outputs} COMMAND ${GEN_COMMAND} DEPENDS ${GEN_DEPENDS}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} VERBATIM)
  add_custom_target(content_${name} DEPENDS ${outputs})
  add_dependencies(resources content_${name})
endfunction()
