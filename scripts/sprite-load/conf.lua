-- The window of the sprite load: the size of the engine's benchmark window, no vertical sync.
function love.conf(t)
    t.identity = "sprite-load"
    t.window.title = "sprite load"
    t.window.width = 1366
    t.window.height = 768
    t.window.vsync = 0
    t.window.depth = nil
    t.window.stencil = nil
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
    t.modules.touch = false
    t.modules.video = false
end
