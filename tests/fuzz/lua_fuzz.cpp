// Lua source loaded and run by the script host with every engine class registered, a container given to it as
// the global "root", then two frames played so that the callbacks it set up run too. A budget of instructions
// and of memory ends a script that would run or grow without end, and the functions that reach outside the
// process (files, programs, native libraries, the hook itself) are taken away first.
#include "support/FuzzFrames.h"
#include "support/FuzzHost.h"

#include "CBaseWidget.h"
#include "CScenesManager.h"
#include "CScriptManager.h"
#include "script/Binder.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace
{
constexpr int kHookEvery = 1000;
constexpr int64_t kMostInstructions = 2000000;
constexpr int64_t kMostBytes = int64_t(64) << 20;

int64_t g_Instructions = 0;
int64_t g_Bytes = 0;

void CountInstructions(lua_State* state, lua_Debug*)
{
    g_Instructions += kHookEvery;
    if (g_Instructions > kMostInstructions)
        luaL_error(state, "instruction budget spent");
}

// Lua's own allocator with a ceiling: past it an allocation fails, which Lua reports as "not enough memory".
void* BudgetedAllocate(void*, void* block, size_t oldSize, size_t newSize)
{
    const int64_t before = block ? int64_t(oldSize) : 0;
    if (newSize == 0)
    {
        std::free(block);
        g_Bytes -= before;
        return nullptr;
    }
    if (int64_t(newSize) > before && g_Bytes + int64_t(newSize) - before > kMostBytes)
        return nullptr;
    void* moved = std::realloc(block, newSize);
    if (moved)
        g_Bytes += int64_t(newSize) - before;
    return moved;
}

void Sandbox(lua_State* state)
{
    platform::script::RunString(state,
                                "io = nil; dofile = nil; loadfile = nil; require = nil; package = nil\n"
                                "os.execute = nil; os.exit = nil; os.remove = nil; os.rename = nil; os.tmpname = nil\n"
                                "debug.sethook = nil; debug.debug = nil",
                                "sandbox");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qelfuzz::StartEngineProcess(argc, argv);
    QEL::veltrum::managers::CScenesManager::GetInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::Engine();
    QEL::veltrum::ui::CBaseWidget* root = QEL::veltrum::ui::CBaseWidget::Create();
    {
        QEL::veltrum::managers::CScriptManager host;
        host.Init();
        lua_State* state = host.GetState();
        Sandbox(state);
        g_Instructions = 0;
        g_Bytes = 0;
        lua_setallocf(state, BudgetedAllocate, nullptr);
        lua_sethook(state, CountInstructions, LUA_MASKCOUNT, kHookEvery);
        platform::script::SetGlobal(state, "root", root);
        platform::script::RunString(state, std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
        qelfuzz::PlayFrames(root, 2);
        root->Destroy();
        qelfuzz::EndInput();
    }
    qelfuzz::EndInput();
    return 0;
}
