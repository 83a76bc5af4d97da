#pragma once
// A picker of the level editor: a modal window over the editor with one picture of choices. It appears and
// vanishes at once; a release on the picture chooses by the point's place on it, and any release closes it.

#include "CWindowWidget.h"

#include <functional>
#include <string>

namespace QEL::veltrum::ui
{
class CImageWidget;
}

// The editor's cursor as a picker changes it: the next tile's type (3 gold), or its face.
struct EditorCursorHooks
{
    std::function<void(int)> setType;
    std::function<void(int)> setSuit;
};

class CEditorPickerWindow : public QEL::veltrum::ui::CWindowWidget
{
  public:
    static constexpr float kWidth = 1024.0f;
    static constexpr float kHeight = 768.0f;

    void Init() override;
    QEL::veltrum::ui::ReturnCodes OnMouseUp(const QEL::Vector& pointer, int button) override;
    // Full opacity and size at once.
    void PlayShowAnimation() override;
    // Gone at once: no opacity, no size.
    void PlayHideAnimation() override;

    QEL::veltrum::ui::CImageWidget* GetPicture() const { return m_Picture; }
    // Handed in by the editor that holds the picker; a picker without them chooses nothing.
    void SetCursorHooks(EditorCursorHooks hooks) { m_CursorHooks = std::move(hooks); }

  protected:
    // The picture and the place of its top-left corner from the window's.
    CEditorPickerWindow(std::string picture, const QEL::Vector& corner);
    // A release at (dx, dy) from the picture's top-left corner, or off the picture.
    virtual void Choose(bool onPicture, float dx, float dy) = 0;
    const EditorCursorHooks& CursorHooks() const { return m_CursorHooks; }

  private:
    std::string m_PicturePath;
    QEL::Vector m_Corner;
    QEL::veltrum::ui::CImageWidget* m_Picture = nullptr;
    EditorCursorHooks m_CursorHooks;
};
