/*
 * Holds the pointer position and key states, and turns wheel movement into an event for listeners.
 * Window pixels go through MapToDesignUnits, which moves the origin to the centre and scales to
 * logical units; SetPointerPositionUnmapped stores a position as it is given.
 */
#include "CInputManager.h"

#include "CGameApplication.h"
#include "CSystemInfo.h"

namespace QEL
{
CInputManager::CInputManager() = default;

void CInputManager::SetPointerPosition(int x, int y, bool map)
{
    // These raw pixels remain the position when no mapping is asked for or no application exists.
    m_PointerPosition = Vector(static_cast<float>(x), static_cast<float>(y), 0.0f);
    m_HasPointerPosition = true;
    if (map && g_GameApplication)
        m_PointerPosition =
            MapToDesignUnits(x, y, g_GameApplication->GetSystemInfo(), g_GameApplication->GetLogicalSize());
}

void CInputManager::SetPointerPositionUnmapped(const Vector& position)
{
    m_PointerPosition = position;
    m_HasPointerPosition = true;
}

Vector CInputManager::MapToDesignUnits(int x, int y, const CSystemInfo& systemInfo, const Vector& logicalSize)
{
    const Vector scaledDesign = systemInfo.GetScaledDesignSize();
    const Vector visible = systemInfo.GetScreenSize();
    // Before the first viewport update there is no mapping yet.
    if (scaledDesign.x == 0.0f || scaledDesign.y == 0.0f)
        return {static_cast<float>(x), static_cast<float>(y), 0.0f};
    // With a scaled width of 1600, a logical width of 800 and no offset, x 1200 gives (1200 - 800)
    // * 0.5 = 200.
    const float mappedX =
        (static_cast<float>(x) - scaledDesign.x / 2.0f + systemInfo.GetOffsetX()) * (logicalSize.x / scaledDesign.x);
    float mappedY =
        (static_cast<float>(y) - scaledDesign.y / 2.0f + systemInfo.GetOffsetY()) * (logicalSize.y / scaledDesign.y);
    // Only y is limited to the visible range; x may lie outside it.
    const float halfVisibleHeight = visible.y / 2.0f;
    if (mappedY < -halfVisibleHeight)
        mappedY = -halfVisibleHeight;
    if (mappedY > halfVisibleHeight)
        mappedY = halfVisibleHeight;
    return {mappedX, mappedY, 0.0f};
}

void CInputManager::SetKeyDown(int virtualKey, bool down)
{
    // The window procedure records a press after dispatching it, so its character is no longer the
    // character of the key being dispatched next.
    if (down)
        m_TypedCharOfCurrentKey = false;
    // A press with a code outside the table is not stored, but it has already cleared the flag
    // above.
    if (virtualKey < 0 || virtualKey >= kKeyCount)
        return;
    m_Keys[virtualKey] = down ? 1 : 0;
}

bool CInputManager::IsKeyDown(int virtualKey) const
{
    return virtualKey >= 0 && virtualKey < kKeyCount && m_Keys[virtualKey] != 0;
}

void CInputManager::ClearKeys()
{
    for (uint8_t& key : m_Keys)
        key = 0;
}

void CInputManager::DispatchWheelEvent(int delta)
{
    CEvent event(kWheelEvent);
    // Only the sign of delta counts; zero gives 0.9 like a negative one.
    event.value = delta > 0 ? 1.1f : 0.9f;
    event.pointer = m_PointerPosition;
    DispatchEvent(event);
}
} // namespace QEL
