# Bitmap fonts: tools/fontgen renders every font of its recipe into fonts/<name>.png and fonts/<name>.xml.
# The names here must match the recipe; Resources/xml/fonts.xml lists the same fonts for the game.
set(QEL_FONT_NAMES text small body button caption title numbers)
set(font_outputs)
foreach(font IN LISTS QEL_FONT_NAMES)
  list(APPEND font_outputs fonts/${font}.png fonts/${font}.xml)
endforeach()
qel_add_generated_content(fonts
  OUTPUTS ${font_outputs}
  COMMAND $<TARGET_FILE:fontgen> ${CMAKE_SOURCE_DIR}/tools/fontgen/recipe.xml ${QEL_RESOURCES_DIR}
  DEPENDS fontgen ${CMAKE_SOURCE_DIR}/tools/fontgen/recipe.xml)
