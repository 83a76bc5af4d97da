#pragma once
// A script host on a test application, with a root that a test drives frame by frame, and helpers that run
// script text and read its globals.

#include "ui/widgets/WidgetFixture.h"

#include "CScenesManager.h"
#include "CScriptManager.h"

#include "script/Binder.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace qeltest
{
class ScriptTest : public WidgetTest
{
  protected:
    ScriptTest() : root(MakeRoot())
    {
        QEL::veltrum::managers::CScenesManager::GetInstance();
        host.Init();
        state = host.GetState();
        platform::script::SetGlobal(state, "root", root);
    }

    // Fails the test with the script's message when the text raises an error.
    void Run(const std::string& code)
    {
        const platform::script::Result result = platform::script::RunString(state, code, "test");
        ASSERT_TRUE(result.ok) << result.message << "\nin: " << code;
    }

    // The error message the text raises; empty when it runs through.
    std::string ErrorOf(const std::string& code)
    {
        const platform::script::Result result = platform::script::RunString(state, code, "test");
        return result.ok ? std::string() : result.message;
    }

    double Number(const std::string& expression)
    {
        Run("__value = " + expression);
        lua_getglobal(state, "__value");
        const double value = lua_tonumber(state, -1);
        lua_pop(state, 1);
        return value;
    }

    bool Boolean(const std::string& expression)
    {
        Run("__value = " + expression);
        lua_getglobal(state, "__value");
        const bool value = lua_toboolean(state, -1) != 0;
        lua_pop(state, 1);
        return value;
    }

    template <class T>
    T* Object(const std::string& expression)
    {
        Run("__value = " + expression);
        lua_getglobal(state, "__value");
        T* object = platform::script::ToObject<T>(state, -1);
        lua_pop(state, 1);
        return object;
    }

    // One frame: the tree's update, then the end of the frame.
    void Frame(float dt)
    {
        root->Update(dt);
        EndOfFrame(root);
    }

    QEL::veltrum::managers::CScriptManager host;
    lua_State* state = nullptr;
    QEL::veltrum::ui::CBaseWidget* root;
};
} // namespace qeltest
