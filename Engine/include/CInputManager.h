#pragma once
// The application's input state: the last typed character, the pointer position in design units and a
// 256-entry table of which keys (Windows virtual-key codes) are down. The window procedure writes it.

#include "CEventDispatcher.h"
#include "Vector.h"

#include <cstdint>
#include <string>

namespace QEL
{
class CSystemInfo;

class CInputManager : public CEventDispatcher
{
  public:
    static constexpr int kKeyCount = 256;
    // The kind of the wheel event dispatched on the input state.
    static constexpr int kWheelEvent = 0;

    CInputManager();

    // From client-area pixels; with map set, into design units centred on the window (y down), using
    // g_GameApplication's system information and logical size. Without an application the pixels stay.
    void SetPointerPosition(int x, int y, bool map);
    // Stores a position as it is (replayed input is already in design units).
    void SetPointerPositionUnmapped(const Vector& position);
    const Vector& GetPointerPosition() const { return m_PointerPosition; }
    // False until the pointer has been over the window: the position is the window's centre until then, where
    // no pointer is.
    bool HasPointerPosition() const { return m_HasPointerPosition; }

    // (pixel - window centre) / view scale, with y clamped to the visible height; x is never clamped.
    static Vector MapToDesignUnits(int x, int y, const CSystemInfo& systemInfo, const Vector& logicalSize);

    void SetTypedChar(wchar_t character)
    {
        m_TypedChar.assign(1, character);
        m_TypedCharOfCurrentKey = true;
    }
    const std::wstring& GetTypedChar() const { return m_TypedChar; }
    // True while the key-down being dispatched is the press that typed the character: a press that types
    // nothing leaves the last character in place, and it must not be taken for that press's own.
    bool IsTypedCharOfCurrentKey() const { return m_TypedCharOfCurrentKey; }

    // Codes outside 0 to 255 never enter the table.
    void SetKeyDown(int virtualKey, bool down);
    bool IsKeyDown(int virtualKey) const;
    void ClearKeys();

    // Dispatches the wheel event: zoom factor 1.1 for a forward turn (positive delta), else 0.9, with the
    // current pointer position.
    void DispatchWheelEvent(int delta);

  private:
    std::wstring m_TypedChar;
    bool m_TypedCharOfCurrentKey = false;
    Vector m_PointerPosition;
    bool m_HasPointerPosition = false;
    uint8_t m_Keys[kKeyCount] = {};
};
} // namespace QEL
