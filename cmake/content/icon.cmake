# The window icon: tools/icongen draws it into images/window_icon.png (the window service sets it on the window).
qel_add_generated_content(window_icon
  OUTPUTS images/window_icon.png
  COMMAND $<TARGET_FILE:icongen> ${QEL_RESOURCES_DIR}/images/window_icon.png 64
  DEPENDS icongen)
