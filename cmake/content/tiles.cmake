# Mahjong tiles: tools/tilegen draws each set of its recipe into images/game/tiles/<set>/ (faces, marks, bones,
# shadow and lights) and one atlas page per set, atlases/tiles_<set>.png with its descriptor; then the level
# editor's grid and pickers.
set(QEL_TILE_SETS 1 2)
set(tile_files bone_normal bone_silver bone_gold shadow active_light hint)
foreach(suit RANGE 1 43)
  list(APPEND tile_files ${suit})
endforeach()
foreach(mark RANGE 1 6)
  list(APPEND tile_files mark_${mark})
endforeach()
set(tile_outputs)
foreach(set_id IN LISTS QEL_TILE_SETS)
  list(APPEND tile_outputs atlases/tiles_${set_id}.png atlases/tiles_${set_id}.xml)
  foreach(file IN LISTS tile_files)
    list(APPEND tile_outputs images/game/tiles/${set_id}/${file}.png)
  endforeach()
endforeach()
# The level editor's pictures, drawn from set 2.
list(APPEND tile_outputs images/mahjong/editor/tile_back.png images/mahjong/editor/tile_choose_window.png
  images/mahjong/editor/mark_choose_window.png)
qel_add_generated_content(tiles
  OUTPUTS ${tile_outputs}
  COMMAND $<TARGET_FILE:tilegen> ${CMAKE_SOURCE_DIR}/tools/tilegen/recipe.xml ${QEL_RESOURCES_DIR}
  DEPENDS tilegen ${CMAKE_SOURCE_DIR}/tools/tilegen/recipe.xml)
