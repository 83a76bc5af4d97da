# The shell's art: tools/artgen renders the SVG recipes (tools/artgen/recipes, one shared palette) into the atlas
# page atlases/shell_ui.png with its descriptor, a loose PNG per picture, the JPEG backgrounds and comic pages and
# the splash slides Branch/<n>.png. A damaged recipe fails the build with its name.
set(art_recipe_dir ${CMAKE_SOURCE_DIR}/tools/artgen/recipes)
file(GLOB_RECURSE art_recipes CONFIGURE_DEPENDS RELATIVE ${art_recipe_dir} ${art_recipe_dir}/*.svg)
set(art_outputs atlases/shell_ui.xml atlases/shell_ui.png)
foreach(recipe IN LISTS art_recipes)
  string(REGEX REPLACE "\\.svg$" "" picture ${recipe})
  if(picture MATCHES "^(backgrounds|comics)/")
    list(APPEND art_outputs images/${picture}.jpg)
  elseif(picture MATCHES "^Branch/")
    list(APPEND art_outputs ${picture}.png)
  else()
    list(APPEND art_outputs images/${picture}.png)
  endif()
endforeach()
list(TRANSFORM art_recipes PREPEND ${art_recipe_dir}/)
qel_add_generated_content(art
  OUTPUTS ${art_outputs}
  COMMAND $<TARGET_FILE:artgen> ${art_recipe_dir} ${QEL_RESOURCES_DIR}
  DEPENDS artgen ${art_recipe_dir}/palette.txt ${art_recipes})
