local t = setmetatable({}, {__mode = 'v', __index = function(_, k) return k * 2 end})
local total = 0
for i = 1, 100 do total = total + t[i] end
local co = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) return b * 2 end)
co(1)
co(2)
local v = Vector(3, 4, 0)
v:Normalize()
print(string.format('%d %s', total, tostring(v.x)), ('x'):rep(10), select('#', pcall(error, {})))
collectgarbage()
