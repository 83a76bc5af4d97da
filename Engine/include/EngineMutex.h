#pragma once
// The engine's one lock of its own: the loader thread holds it around each of its steps, the renderer while it
// appends a mesh to the batch, the scene manager while it queues or drains resource-release requests. No code
// path takes it twice.

#include <mutex>

extern std::mutex g_EngineMutex;
