#pragma once
// A push button drawn with four state images (normal, over, clicked, disabled) taken from one folder. A click
// plays the click sound and reaches one user callback and the listeners as CButtonWidget_EventType_Click; a
// click while the disabled look shows reaches them as CButtonWidget_EventType_ClickDisabled, silently. A
// disabled button still receives input: its disabled state lives in its look. Screens declare it as "button".

#include "CBaseWidget.h"

#include <cstdint>
#include <functional>
#include <string>

namespace QEL::veltrum::ui
{
class CImageWidget;

// Also the CEvent kinds the button posts to its listeners.
enum CButtonWidget_EventType : int32_t
{
    CButtonWidget_EventType_Click = 100,
    CButtonWidget_EventType_ClickDisabled = 101,
};

class CButtonWidget : public CBaseWidget
{
  public:
    using Callback = std::function<void(CBaseWidget*, CButtonWidget_EventType)>;

    static CButtonWidget* Create();

    ~CButtonWidget() override;

    void Init() override;
    // With use alpha, the current image's opaque pixels; otherwise the box.
    bool IsPointInside(const Vector& point) override;
    // The state images take the button's size; the button takes the normal image's size back.
    void OnSizeChanged() override;
    // "texture" (folder), "use_alpha", "sound".
    void LoadFromXMLNode(const pugi::xml_node& element) override;
    // Shows the disabled or the normal look, then clears the flag again.
    void OnDisabledChanged() override;
    bool IsDisabled() const override { return false; }
    void SetScale9(bool scale9) override;

    virtual bool IsUseAlpha() const { return m_UseAlpha; }
    virtual void SetUseAlpha(bool useAlpha) { m_UseAlpha = useAlpha; }
    virtual const std::string& GetSound() const { return m_Sound; }
    virtual void SetSound(const std::string& sound) { m_Sound = sound; }
    virtual bool GetUserFlag() const { return m_UserFlag; }
    virtual void SetUserFlag(bool flag) { m_UserFlag = flag; }

    void SetCallback(Callback callback) { m_Callback = std::move(callback); }
    // normal.png, over.png, clicked.png and disabled.png of the folder (disabled falls back to normal).
    void SetTextures(const std::string& folder);

    CImageWidget* GetNormalImage() const { return m_NormalImage; }
    CImageWidget* GetOverImage() const { return m_OverImage; }
    CImageWidget* GetClickedImage() const { return m_ClickedImage; }
    CImageWidget* GetDisabledImage() const { return m_DisabledImage; }
    CImageWidget* GetCurrentImage() const { return m_CurrentImage; }

  protected:
    CButtonWidget() = default;

  private:
    ReturnCodes OnEvent(CBaseWidget_EventType type, const CBaseWidget_EventData& data);
    void ShowImage(CImageWidget* image);
    void PostClick(int kind, const Vector& pointer);

    bool m_UseAlpha = false;
    std::string m_Sound = "button_click";
    bool m_UserFlag = false;
    CImageWidget* m_NormalImage = nullptr;
    CImageWidget* m_OverImage = nullptr;
    CImageWidget* m_DisabledImage = nullptr;
    CImageWidget* m_ClickedImage = nullptr;
    CImageWidget* m_CurrentImage = nullptr;
    Callback m_Callback;
    // The base keeps the flag without a getter; the button needs it for its sizing.
    bool m_Scale9 = false;
    bool m_Resizing = false;
    bool m_ClearingDisabled = false;
};
} // namespace QEL::veltrum::ui
