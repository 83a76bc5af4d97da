/*
 * Turns the application's calls into text a test can compare: drawing, input, size and change
 * hooks each append a line to one shared list, so their order across kinds is kept. Updates stay
 * out of that list and are counted instead.
 */
#pragma once
// A root that notes what the application's hooks hand it, one line per call.

#include "shell/CGameRoot.h"

#include <sstream>
#include <string>
#include <vector>

class RecordingRoot : public CGameRoot
{
  public:
    // Only the latest frame time survives; earlier ones are overwritten.
    void Update(float frameTime) override { ++updates, lastFrameTime = frameTime; }
    void Draw(QEL::CRenderState& state) override { Note("draw " + std::to_string(state.GetCount())); }
    void EndFrame() override { Note("end frame"); }
    void OnMouseMove(const QEL::Vector& pointer) override { Note("move " + Position(pointer)); }
    void OnMouseDown(const QEL::Vector& pointer, int button) override
    {
        Note("down " + std::to_string(button) + " " + Position(pointer));
    }
    void OnMouseUp(const QEL::Vector& pointer, int button) override
    {
        Note("up " + std::to_string(button) + " " + Position(pointer));
    }
    void OnKeyDown(int key) override { Note("key down " + std::to_string(key)); }
    void OnKeyUp(int key) override { Note("key up " + std::to_string(key)); }
    void SetSize(const QEL::Vector& size) override { Note("size " + Position(size)); }
    void OnRenderChange(RenderChangeType change) override { Note("render change " + std::to_string(int(change))); }
    void OnFocusChange(FocusChangeType change) override { Note("focus " + std::to_string(int(change))); }

    std::vector<std::string> calls;
    int updates = 0;
    // Negative until the first update, so a test can tell "never updated" from a frame time of
    // zero.
    float lastFrameTime = -1.0f;

  private:
    void Note(const std::string& call) { calls.push_back(call); }
    // Leaves z out. Stream formatting keeps whole coordinates short: (12, 7.5) becomes "12,7.5",
    // where std::to_string would write six decimals.
    static std::string Position(const QEL::Vector& v)
    {
        std::ostringstream text;
        text << v.x << "," << v.y;
        return text.str();
    }
};
