#pragma once
// The GL device's recorded command stream: every clear and draw of a frame as it was asked for, with the states
// and the bytes it reads, kept so that the next frame can be compared with the one on screen. While a frame
// repeats the one on screen its commands wait; at the first difference the waiting ones and every later one are
// handed to the executor (the GL translation), and a frame that repeats to its end is neither drawn nor shown.

#include "gfx/Device.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform::gfx
{
// A clear or a draw of a frame as it was asked for. A draw carries its own copy of the vertices and indices it
// reads and holds no buffer.
struct DrawCommand
{
    bool clear = false;
    uint32_t clearFlags = 0;
    uint32_t clearColor = 0;
    float clearZ = 0.0f;
    uint32_t clearStencil = 0;
    DeviceStates states;
    uint64_t textureRevision = 0;
    std::map<std::string, Matrix> programMatrices;
    PrimitiveType type = PrimitiveType::TriangleList;
    int baseVertex = 0; // of the first vertex in `vertices`
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
};

bool SameStates(const DeviceStates& a, const DeviceStates& b);
// Whether two commands would leave the same pixels: the same kind, values, states, texture pixels and bytes.
bool SameCommand(const DrawCommand& a, const DrawCommand& b);

class GLCommandStream
{
  public:
    using Executor = std::function<void(const DrawCommand&)>;

    explicit GLCommandStream(Executor execute) : m_Execute(std::move(execute)) {}

    // Notes a command of the frame being drawn; it is carried out now or once the frame is known to differ.
    void Record(DrawCommand command);
    // Carries out every command still waiting (before the target is read or shown).
    void CatchUp();
    // Ends the frame being drawn. True when it must be shown; false when it repeats the frame on screen, which is
    // then counted and dropped.
    bool FinishFrame();
    // The next frame is drawn whatever it holds (after a reset: the target has been made afresh).
    void ForgetFrames();
    // The window lost its picture: the next frame is shown even when it repeats the last one.
    void ForgetShownFrame() { m_WindowLostPicture = true; }
    uint64_t RepeatedFrameCount() const { return m_RepeatedFrames; }

  private:
    Executor m_Execute;
    // The commands of the frame being drawn and of the frame on screen.
    std::vector<DrawCommand> m_Frame;
    std::vector<DrawCommand> m_Shown;
    // The current frame's commands wait as long as they repeat the frame on screen.
    bool m_Deferring = true;
    uint64_t m_RepeatedFrames = 0;
    // The window was uncovered, restored or shown: what it showed is gone.
    bool m_WindowLostPicture = false;
};
} // namespace platform::gfx
