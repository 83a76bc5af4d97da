#pragma once
// Small classes standing in for the engine's: a value type, a base with virtual members and a derived class,
// and two classes with the same short name in different namespaces; plus a Lua state with them registered.

#include "script/Binder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace scripttest
{
struct Vec3
{
    static inline int alive = 0;

    float x = 0;
    float y = 0;
    float z = 0;

    Vec3() { ++alive; }
    Vec3(float xValue, float yValue) : x(xValue), y(yValue) { ++alive; }
    Vec3(const Vec3& other) : x(other.x), y(other.y), z(other.z) { ++alive; }
    Vec3& operator=(const Vec3&) = default;
    ~Vec3() { --alive; }

    float Dot(const Vec3& other) const { return x * other.x + y * other.y + z * other.z; }
    void Scale(float factor)
    {
        x *= factor;
        y *= factor;
        z *= factor;
    }
};

class Shape
{
  public:
    static inline int destroyed = 0;

    Shape() = default;
    explicit Shape(int tag) : m_Tag(tag) {}
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;
    virtual ~Shape() { ++destroyed; }

    virtual std::string Describe() const { return "shape"; }
    virtual void SetTag(int tag) { m_Tag = tag; }
    virtual int GetTag() const { return m_Tag; }

    void SetPosition(const Vec3& position) { m_Position = position; }
    Vec3 GetPosition() const { return m_Position; }
    void AddChild(Shape* child) { children.push_back(child); }
    Shape* GetChild(int index) { return index >= 0 && index < int(children.size()) ? children[index] : nullptr; }
    void SetName(const std::wstring& name) { wideName = name; }

    std::vector<Shape*> children;
    std::wstring wideName;
    int calls = 0;

  private:
    int m_Tag = 0;
    Vec3 m_Position;
};

class Circle : public Shape
{
  public:
    std::string Describe() const override { return "circle"; }
    void SetTag(int tag) override { Shape::SetTag(tag * 10); }

    float radius = 1;
    const int corners = 0;
};

class Ring : public Circle
{
  public:
    std::string Describe() const override { return "ring"; }
};

// Shape is its second base, so a Badge* and its Shape* differ in address.
class Named
{
  public:
    virtual ~Named() = default;
    std::string name = "badge";
};

class Badge : public Named, public Shape
{
  public:
    std::string Describe() const override { return "badge " + name; }
};

// Derives from Shape but has no script registration of its own.
class Square : public Shape
{
  public:
    std::string Describe() const override { return "square"; }
};

namespace sound
{
class Player
{
  public:
    std::string Kind() const { return "sound"; }
};
} // namespace sound

namespace video
{
class Player
{
  public:
    std::string Kind() const { return "video"; }
};
} // namespace video

// Keeps script functions to call later, as an action that runs a script callback does.
class CallbackHolder
{
  public:
    void Keep(platform::script::FunctionRef function) { kept = std::move(function); }
    bool Peek(const platform::script::FunctionRef& function) const { return function.IsSet(); }

    platform::script::FunctionRef kept;
};

class ScriptState
{
  public:
    ScriptState();
    ~ScriptState();
    ScriptState(const ScriptState&) = delete;
    ScriptState& operator=(const ScriptState&) = delete;

    lua_State* L() const { return m_State; }
    // Hands the state over to the caller, who closes it.
    lua_State* Release() { return std::exchange(m_State, nullptr); }
    // Runs the snippet, failing the test with the script's message when it raises an error.
    void Expect(const std::string& code);
    // Runs the snippet, expecting a script error; returns its message.
    std::string ExpectError(const std::string& code);
    void CollectGarbage();

  private:
    lua_State* m_State;
};

void RegisterFixtureClasses(lua_State* state);
} // namespace scripttest
