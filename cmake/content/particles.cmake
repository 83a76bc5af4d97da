# Particle textures: tools/particlegen draws the glow and the sparkle that the effects in Resources/xml/effects
# name as their textures.
qel_add_generated_content(particles
  OUTPUTS images/particles/glow.png images/particles/sparkle.png
  COMMAND $<TARGET_FILE:particlegen> ${QEL_RESOURCES_DIR}
  DEPENDS particlegen)
