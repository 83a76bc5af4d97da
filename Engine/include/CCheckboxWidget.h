#pragma once
// A two-state box drawn with five state images: normal and over show it unchecked, clicked and clicked-over
// checked, disabled while the flag is set. Each click toggles it and reports the new state to one user
// callback (with the click sound). A box re-enabled shows again the state it had. Screens declare it as
// "checkbox".

#include "CBaseWidget.h"

#include <cstdint>
#include <functional>
#include <string>

namespace QEL::veltrum::ui
{
class CImageWidget;

enum CCheckboxWidget_EventType : int32_t
{
    CCheckboxWidget_EventType_Checked = 0,
    CCheckboxWidget_EventType_Unchecked = 1,
};

class CCheckboxWidget : public CBaseWidget
{
  public:
    using Callback = std::function<void(CBaseWidget*, CCheckboxWidget_EventType)>;

    static CCheckboxWidget* Create();

    ~CCheckboxWidget() override;

    void Init() override;
    bool IsPointInside(const Vector& point) override;
    void OnSizeChanged() override;
    // "sound", "texture" (folder), "use_alpha".
    void LoadFromXMLNode(const pugi::xml_node& element) override;
    // The disabled look while the flag is set (a disabled box takes no input); the box's state when cleared.
    void OnDisabledChanged() override;
    void SetScale9(bool scale9) override;

    virtual const std::string& GetSound() const { return m_Sound; }
    virtual void SetSound(const std::string& sound) { m_Sound = sound; }
    virtual bool IsUseAlpha() const { return m_UseAlpha; }
    virtual void SetUseAlpha(bool useAlpha) { m_UseAlpha = useAlpha; }

    void SetCallback(Callback callback) { m_Callback = std::move(callback); }
    // normal.png, over.png, clicked.png, clicked_over.png and disabled.png of the folder.
    void SetTextures(const std::string& folder);
    // The checked or unchecked look without callback, event or sound; a disabled box keeps its disabled look
    // and shows the state when it is enabled again.
    void SetCheckedLook(bool checked);
    // Whether the box shows (or, while disabled, holds) the checked state.
    bool IsChecked() const;
    void ShowImage(CImageWidget* image);

    CImageWidget* GetNormalImage() const { return m_NormalImage; }
    CImageWidget* GetOverImage() const { return m_OverImage; }
    CImageWidget* GetClickedImage() const { return m_ClickedImage; }
    CImageWidget* GetClickedOverImage() const { return m_ClickedOverImage; }
    CImageWidget* GetDisabledImage() const { return m_DisabledImage; }
    CImageWidget* GetCurrentImage() const { return m_CurrentImage; }

  protected:
    CCheckboxWidget() = default;

  private:
    ReturnCodes OnEvent(CBaseWidget_EventType type);
    void ShowRestingLook();
    void Report(CCheckboxWidget_EventType state);

    std::string m_Sound = "checkbox_click";
    bool m_UseAlpha = false;
    CImageWidget* m_NormalImage = nullptr;
    CImageWidget* m_OverImage = nullptr;
    CImageWidget* m_ClickedImage = nullptr;
    CImageWidget* m_ClickedOverImage = nullptr;
    CImageWidget* m_DisabledImage = nullptr;
    CImageWidget* m_CurrentImage = nullptr;
    Callback m_Callback;
    // The state the box had when the disabled look replaced it.
    bool m_CheckedUnderDisabled = false;
    bool m_Scale9 = false;
    bool m_Resizing = false;
};
} // namespace QEL::veltrum::ui
