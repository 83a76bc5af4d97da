-- The sprite load of bench/sprite_load_bench.cpp drawn by LOVE, for scripts/compare-sprites: a 1366 x 768
-- background and N blended 64 x 80 sprites cut from one 512 x 512 atlas, with the same pixels and the same places.
--   love sprite-load frames N FRAMES   after 20 frames to warm up, at least FRAMES frames and one second from
--                                      the clear to after the present; prints "frames N <mean ms> <draw calls>"
--   love sprite-load idle SECONDS      a black frame 60 times a second for that long, as an idle program shows
local W, H, SW, SH, ATLAS = 1366, 768, 64, 80, 512
local COLUMNS, ROWS = math.floor(ATLAS / SW), math.floor(ATLAS / SH)
local CELLS = COLUMNS * ROWS

local function backgroundPixel(x, y)
    return math.floor(x * 255 / (W - 1)) / 255, math.floor(y * 255 / (H - 1)) / 255, 128 / 255, 1
end

local function atlasPixel(x, y)
    if y >= ROWS * SH then
        return 0, 0, 0, 0
    end
    local cell = math.floor(y / SH) * COLUMNS + math.floor(x / SW)
    local dx = (x % SW + 0.5 - 32) / 32
    local dy = (y % SH + 0.5 - 40) / 40
    local d = dx * dx + dy * dy
    local alpha = d < 1 and math.floor(255 * (1 - d)) or 0
    return (cell * 53 % 256) / 255, (cell * 97 % 256) / 255, (cell * 29 % 256) / 255, alpha / 255
end

local function makeImage(width, height, pixel)
    local data = love.image.newImageData(width, height)
    data:mapPixel(function(x, y) return pixel(x, y) end)
    local image = love.graphics.newImage(data)
    image:setFilter("linear", "linear")
    return image
end

local function drawLoad(background, atlas, quads, sprites)
    love.graphics.draw(background, 0, 0)
    for i = 0, sprites - 1 do
        love.graphics.draw(atlas, quads[i % CELLS], i * 37 % (W - SW), i * 53 % (H - SH))
    end
end

local function frames(sprites, count)
    local background = makeImage(W, H, backgroundPixel)
    local atlas = makeImage(ATLAS, ATLAS, atlasPixel)
    local quads = {}
    for cell = 0, CELLS - 1 do
        quads[cell] = love.graphics.newQuad(cell % COLUMNS * SW, math.floor(cell / COLUMNS) * SH, SW, SH, ATLAS, ATLAS)
    end
    local total, calls, measured, frame = 0, 0, 0, 0
    -- At least a second of measured frames, as the engine's benchmark measures: the same length of sample on
    -- both sides, so that the best of the rounds is as lucky on one as on the other.
    while measured < count or total < 1.0 do
        frame = frame + 1
        love.event.pump()
        local start = love.timer.getTime()
        love.graphics.origin()
        love.graphics.clear(0, 0, 0, 1)
        drawLoad(background, atlas, quads, sprites)
        calls = love.graphics.getStats().drawcalls
        love.graphics.present()
        if frame > 20 then
            total = total + (love.timer.getTime() - start)
            measured = measured + 1
        end
    end
    print(string.format("frames %d %.3f %d", sprites, total * 1000 / measured, calls))
end

local function idle(seconds)
    local finish = love.timer.getTime() + seconds
    local nextFrame = love.timer.getTime()
    while love.timer.getTime() < finish do
        love.event.pump()
        love.graphics.origin()
        love.graphics.clear(0, 0, 0, 1)
        love.graphics.present()
        nextFrame = nextFrame + 1 / 60
        local wait = nextFrame - love.timer.getTime()
        if wait > 0 then
            love.timer.sleep(wait)
        end
    end
    print("idle done")
end

function love.run()
    local args = love.arg.parseGameArguments(arg)
    return function()
        if args[1] == "frames" then
            frames(tonumber(args[2]) or 150, tonumber(args[3]) or 100)
        elseif args[1] == "idle" then
            idle(tonumber(args[2]) or 5)
        else
            print("usage: love sprite-load frames N FRAMES | idle SECONDS")
        end
        return 0
    end
end
