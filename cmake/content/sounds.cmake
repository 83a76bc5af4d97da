# Sounds and music: tools/soundgen synthesises each name into sounds/<name>.ogg (effects) or music/<name>.ogg
# (the tracks of tools/soundgen/music.xml). Each track is its own rule, so that the tracks are made in parallel.
# Resources/xml/sounds.xml names the same files for the game.
set(QEL_SOUND_EFFECTS
  button_click checkbox_click open_window close_window trophy tile_select tile_take tile_fly error
  error_nonograms shuffle_ready shuffle_use hint_use level_1 level_2 level_3)
set(QEL_MUSIC_TRACKS title music_1 music_2 music_3)
set(music_recipe ${CMAKE_SOURCE_DIR}/tools/soundgen/music.xml)

set(effect_outputs)
foreach(effect IN LISTS QEL_SOUND_EFFECTS)
  list(APPEND effect_outputs sounds/${effect}.ogg)
endforeach()
qel_add_generated_content(sound_effects
  OUTPUTS ${effect_outputs}
  COMMAND $<TARGET_FILE:soundgen> ${music_recipe} ${QEL_RESOURCES_DIR} ${QEL_SOUND_EFFECTS}
  DEPENDS soundgen ${music_recipe})

foreach(track IN LISTS QEL_MUSIC_TRACKS)
  qel_add_generated_content(music_${track}
    OUTPUTS music/${track}.ogg
    COMMAND $<TARGET_FILE:soundgen> ${music_recipe} ${QEL_RESOURCES_DIR} ${track}
    DEPENDS soundgen ${music_recipe})
endforeach()
