# Nonograms levels: tools/nonogramlevels turns each picture recipe Resources/recipes/nonograms/<pack>/<level>.txt
# into xml/levels_nonograms/<pack>/<level>.xml and writes the balance table xml/levels_nonograms/balance.xml.
set(nonogram_recipe_dir ${CMAKE_SOURCE_DIR}/Resources/recipes/nonograms)
file(GLOB_RECURSE nonogram_recipes CONFIGURE_DEPENDS RELATIVE ${nonogram_recipe_dir} ${nonogram_recipe_dir}/*.txt)
set(nonogram_outputs xml/levels_nonograms/balance.xml)
foreach(recipe IN LISTS nonogram_recipes)
  string(REGEX REPLACE "\\.txt$" ".xml" level ${recipe})
  list(APPEND nonogram_outputs xml/levels_nonograms/${level})
endforeach()
list(TRANSFORM nonogram_recipes PREPEND ${nonogram_recipe_dir}/)
qel_add_generated_content(nonogram_levels
  OUTPUTS ${nonogram_outputs}
  COMMAND $<TARGET_FILE:nonogramlevels> build ${nonogram_recipe_dir} ${QEL_RESOURCES_DIR}/xml/levels_nonograms
  DEPENDS nonogramlevels ${nonogram_recipes})
