#pragma once
// The GL device's recorded command stream: every clear and draw of a frame as it was asked for, with the states
// and the bytes it reads, kept so that the next frame can be compared with the one on screen. A frame that repeats
// the one on screen to its end is neither drawn nor shown; one that differs is handed to the executor (the GL
// translation) at its end, within the rectangles where it differs when they are a small part of the picture.

#include "gfx/Device.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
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

// What carries the commands out: on the whole target, or within one rectangle of it at a time.
class ICommandExecutor
{
  public:
    virtual ~ICommandExecutor() = default;
    // At the command's record: takes what it reads that may change before it is carried out (texture pixels).
    virtual void Prepare(const DrawCommand& command) = 0;
    virtual void Execute(const DrawCommand& command) = 0;
    // Later commands touch only the pixels of `area` (null: the whole target again).
    virtual void ClipTo(const Rect* area) = 0;
    // The target's whole area; an empty one when the executor keeps no picture between frames, so that every
    // frame that differs is drawn whole.
    virtual Rect KeptArea() const = 0;
};

class GLCommandStream
{
  public:
    explicit GLCommandStream(ICommandExecutor& executor) : m_Executor(executor) {}

    // Notes a command of the frame being drawn; it is carried out when the frame ends (or when the target must be
    // read before).
    void Record(DrawCommand command);
    // Carries out every command still waiting, whole (before the target is read mid-frame).
    void CatchUp();
    // Ends the frame being drawn. True when it must be shown; false when it repeats the frame on screen, which is
    // then counted and dropped. A frame that differs in part of the picture only is drawn again within that part,
    // over the kept picture of the frame on screen; one that differs in most of it is drawn whole.
    bool FinishFrame();
    // The next frame is drawn whatever it holds (after a reset: the target has been made afresh).
    void ForgetFrames();
    // The window lost its picture: the next frame is shown whole even when it repeats the last one.
    void ForgetShownFrame() { m_WindowLostPicture = true; }
    uint64_t RepeatedFrameCount() const { return m_RepeatedFrames; }
    // Frames drawn within their changed rectangles only, and the share of the target they drew.
    uint64_t PartFrameCount() const { return m_PartFrames; }
    // The rectangles the frame last finished was drawn in, when it was drawn in part; empty when it was drawn
    // whole (all of it must reach the screen).
    const std::vector<Rect>& DrawnAreas() const { return m_DrawnAreas; }

    // Beyond this share of the target, a frame is drawn whole: the scissored passes would cost more.
    static constexpr double kMostPartShare = 0.5;

  private:
    // The rectangles to draw the current frame in; the whole target when it must be drawn whole.
    std::vector<Rect> AreasToDraw(bool whole) const;

    ICommandExecutor& m_Executor;
    // The commands of the frame being drawn and of the frame on screen.
    std::vector<DrawCommand> m_Frame;
    std::vector<DrawCommand> m_Shown;
    // The current frame repeats the one on screen so far.
    bool m_Repeating = true;
    // The current frame's commands were carried out whole already (the target was read mid-frame).
    bool m_CaughtUp = false;
    uint64_t m_RepeatedFrames = 0;
    uint64_t m_PartFrames = 0;
    // The textures the current frame drew with, at the revision of their last draw.
    std::vector<std::pair<const Texture*, uint64_t>> m_FrameTextures;
    // The window was uncovered, restored or shown: what it showed is gone.
    bool m_WindowLostPicture = false;
    // Since the last reset, no frame has been drawn whole into the kept target.
    bool m_NothingKept = true;
    std::vector<Rect> m_DrawnAreas;
};
} // namespace platform::gfx
