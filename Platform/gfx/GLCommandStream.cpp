/*
 * Holds back each frame's clears and draws and compares them with those of the frame on screen, so
 * that a repeated frame costs no drawing and a slightly changed one is redrawn in a few
 * rectangles. Record appends to m_Frame and tracks whether it still matches m_Shown. FinishFrame
 * then skips the frame, redraws it in part or calls CatchUp for a whole draw, and m_Frame becomes
 * m_Shown. Once CatchUp has run within a frame, later commands go straight to the executor.
 */
#include "gfx/GLCommandStream.h"

#include "gfx/FrameDifference.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::gfx
{
namespace
{
bool SameMatrix(const Matrix& a, const Matrix& b) { return std::memcmp(&a, &b, sizeof(Matrix)) == 0; }

// Right and bottom edges are exclusive: a rectangle ending at 10 does not overlap one starting at
// 10.
bool Overlap(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
} // namespace

// The vertex and index buffers and the stream offset are left out, as recorded draws carry their
// own bytes. Textures compare by identity, so callers check textureRevision beside this to notice
// new pixels in the same texture.
bool SameStates(const DeviceStates& a, const DeviceStates& b)
{
    const auto sameViewport = [](const Viewport& x, const Viewport& y) {
        return x.x == y.x && x.y == y.y && x.width == y.width && x.height == y.height && x.minZ == y.minZ &&
               x.maxZ == y.maxZ;
    };
    const auto sameRect = [](const Rect& x, const Rect& y) {
        return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    };
    return a.render == b.render && a.sampler == b.sampler && a.stage0 == b.stage0 && SameMatrix(a.world, b.world) &&
           SameMatrix(a.view, b.view) && SameMatrix(a.projection, b.projection) &&
           sameViewport(a.viewport, b.viewport) && sameRect(a.scissor, b.scissor) && a.texture == b.texture &&
           a.fvf == b.fvf && a.streamStride == b.streamStride && a.program == b.program;
}

bool SameCommand(const DrawCommand& a, const DrawCommand& b)
{
    if (a.clear != b.clear || !SameStates(a.states, b.states) || a.textureRevision != b.textureRevision)
        return false;
    if (a.clear)
        return a.clearFlags == b.clearFlags && a.clearColor == b.clearColor && a.clearZ == b.clearZ &&
               a.clearStencil == b.clearStencil;
    const auto sameMatrices = [](const std::map<std::string, Matrix>& x, const std::map<std::string, Matrix>& y) {
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](const auto& p, const auto& q) {
                   return p.first == q.first && SameMatrix(p.second, q.second);
               });
    };
    return a.type == b.type && a.baseVertex == b.baseVertex && a.vertices == b.vertices && a.indices == b.indices &&
           sameMatrices(a.programMatrices, b.programMatrices);
}

void GLCommandStream::Record(DrawCommand command)
{
    if (const Texture* texture = command.clear ? nullptr : command.states.texture.get())
    {
        auto used = std::find_if(m_FrameTextures.begin(), m_FrameTextures.end(),
                                 [&](const auto& entry) { return entry.first == texture; });
        // Changed since an earlier draw of this frame: that draw is carried out with the pixels it saw first.
        if (used != m_FrameTextures.end() && used->second != command.textureRevision)
            CatchUp();
        if (used == m_FrameTextures.end())
            m_FrameTextures.emplace_back(texture, command.textureRevision);
        else
            used->second = command.textureRevision;
        // Must follow the CatchUp above: earlier draws have to run before the executor takes the
        // texture's new pixels.
        m_Executor.Prepare(command);
    }
    const size_t index = m_Frame.size();
    m_Frame.push_back(std::move(command));
    // Commands are compared by position, and once this is false it stays false until the frame
    // ends.
    if (m_Repeating && !(index < m_Shown.size() && SameCommand(m_Frame[index], m_Shown[index])))
        m_Repeating = false;
    // The commands before this one have already gone out, so it follows at once to keep the
    // drawing order.
    if (m_CaughtUp)
        m_Executor.Execute(m_Frame[index]);
}

void GLCommandStream::CatchUp()
{
    // Between frames there is nothing waiting, and the next frame is free to be drawn in part.
    if (m_CaughtUp || m_Frame.empty())
        return;
    m_CaughtUp = true;
    // The target now holds commands of this frame, so the frame can no longer be dropped as a
    // repeat.
    m_Repeating = false;
    for (const DrawCommand& command : m_Frame)
        m_Executor.Execute(command);
}

// An empty result means a whole draw, also when the changed primitives all lie outside the target.
// With a target of 800 by 600 (480000 pixels), rectangles totalling 240000 are still drawn in
// part, while 240001 makes the frame whole.
std::vector<Rect> GLCommandStream::AreasToDraw(bool whole) const
{
    const Rect target = m_Executor.KeptArea();
    const int64_t targetArea = AreaOf(target);
    if (whole || targetArea == 0)
        return {};
    std::vector<Rect> areas = ChangedAreas(m_Shown, m_Frame, target);
    int64_t drawn = 0;
    for (const Rect& area : areas)
        drawn += AreaOf(area);
    if (double(drawn) > kMostPartShare * double(targetArea))
        return {};
    return areas;
}

bool GLCommandStream::FinishFrame()
{
    const bool exposed = std::exchange(m_WindowLostPicture, false);
    // m_Repeating speaks only for the commands recorded so far: three matching commands against
    // five shown leave it true, and the size check catches the missing two.
    if (m_Repeating && m_Frame.size() == m_Shown.size() && !exposed)
    {
        // The window keeps showing the same picture: nothing to draw, nothing to swap.
        ++m_RepeatedFrames;
        m_Frame.clear();
        m_FrameTextures.clear();
        return false;
    }
    m_DrawnAreas.clear();
    if (!m_CaughtUp)
    {
        // A window that lost its picture is shown the kept one again, with what changed drawn in it.
        const bool keeps = !m_NothingKept && AreaOf(m_Executor.KeptArea()) > 0;
        const bool repeats = m_Repeating && m_Frame.size() == m_Shown.size();
        const std::vector<Rect> areas = repeats ? std::vector<Rect>{} : AreasToDraw(!keeps);
        if (repeats && keeps)
            m_NothingKept = false; // the kept picture is the frame
        else if (areas.empty())
            CatchUp();
        else
        {
            ++m_PartFrames;
            // A draw that covers none of a rectangle leaves its pixels as they are: the software rasteriser need
            // not set up its primitives there. Clears and an image's own shaders are always carried out.
            const Rect target = m_Executor.KeptArea();
            std::vector<Rect> covered;
            covered.reserve(m_Frame.size());
            for (const DrawCommand& command : m_Frame)
                covered.push_back(command.clear || command.states.program ? target : CoveredArea(command, target));
            for (const Rect& area : areas)
            {
                m_Executor.ClipTo(&area);
                for (size_t i = 0; i < m_Frame.size(); ++i)
                    if (Overlap(covered[i], area))
                        m_Executor.Execute(m_Frame[i]);
            }
            // Without this, the next whole draw would stay confined to the last rectangle.
            m_Executor.ClipTo(nullptr);
            m_DrawnAreas = areas;
        }
    }
    m_NothingKept = m_NothingKept && !m_CaughtUp;
    // Comes after the drawing, which compares both lists; the swap also lets the next frame reuse
    // the old list's storage.
    m_Shown.swap(m_Frame);
    m_Frame.clear();
    m_FrameTextures.clear();
    m_Repeating = true;
    m_CaughtUp = false;
    return true;
}

void GLCommandStream::ForgetFrames()
{
    // Waiting commands are carried out before they are dropped, while the old target still exists;
    // m_NothingKept then forces the next frame to be drawn whole.
    CatchUp();
    m_Shown.clear();
    m_Frame.clear();
    m_FrameTextures.clear();
    m_Repeating = true;
    m_CaughtUp = false;
    m_NothingKept = true;
}
} // namespace platform::gfx
