# The window icon: tools/icongen draws it into images/window_icon.png (the window service sets it on the window).
qel_add_generated_content(window_icon
  OUTPUTS images/window_icon.png
  COMMAND $<TARGET_FILE:icongen> ${QEL_RESOURCES_DIR}/images/window_icon.png 64
  DEPENDS icongen)

# The game's own pointer, drawn by the cursor widget while a profile has the custom cursor on.
qel_add_generated_content(cursor
  OUTPUTS images/cursor.png
  COMMAND $<TARGET_FILE:icongen> --cursor ${QEL_RESOURCES_DIR}/images/cursor.png 64
  DEPENDS icongen)
