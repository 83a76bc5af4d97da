#include "gfx/GLCommandStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::gfx
{
namespace
{
bool SameMatrix(const Matrix& a, const Matrix& b) { return std::memcmp(&a, &b, sizeof(Matrix)) == 0; }
} // namespace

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
    const size_t index = m_Frame.size();
    m_Frame.push_back(std::move(command));
    if (m_Deferring && index < m_Shown.size() && SameCommand(m_Frame[index], m_Shown[index]))
        return;
    if (m_Deferring)
        CatchUp();
    else
        m_Execute(m_Frame[index]);
}

void GLCommandStream::CatchUp()
{
    if (!m_Deferring)
        return;
    m_Deferring = false;
    for (const DrawCommand& command : m_Frame)
        m_Execute(command);
}

bool GLCommandStream::FinishFrame()
{
    const bool exposed = std::exchange(m_WindowLostPicture, false);
    if (m_Deferring && m_Frame.size() == m_Shown.size() && !exposed)
    {
        // The window keeps showing the same picture: nothing to draw, nothing to swap.
        ++m_RepeatedFrames;
        m_Frame.clear();
        return false;
    }
    CatchUp();
    m_Shown.swap(m_Frame);
    m_Frame.clear();
    m_Deferring = true;
    return true;
}

void GLCommandStream::ForgetFrames()
{
    CatchUp();
    m_Shown.clear();
    m_Frame.clear();
    m_Deferring = true;
}
} // namespace platform::gfx
