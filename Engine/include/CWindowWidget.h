#pragma once
// The base of every dialog: starts hidden and disabled; Show enables it and plays a fade-and-grow animation with
// an opening sound, Hide disables it at once and plays a fade-and-grow-out with a closing sound. While shown it
// can darken what lies beneath it, be modal (input and updates of everything beneath it stop) and close on Esc.
// Game windows derive from it and override its hooks; they act on choices in OnHidden.

#include "CBaseWidget.h"
#include "CWidgetHandle.h"

#include <optional>
#include <string>

namespace QEL::veltrum::ui
{
class CActionQueue;

class CWindowWidget : public CBaseWidget
{
  public:
    static constexpr int kEscapeKey = 27;
    static constexpr int kEnterKey = 13;

    // The dark veil beneath a shown window: a black line from (-halfWidth, 0) to (halfWidth, 0) in screen
    // coordinates whose quad reaches `thickness` to either side.
    struct Veil
    {
        float halfWidth = 0.0f;
        float thickness = 0.0f;
        Color color;
    };

    static CWindowWidget* Create();

    ~CWindowWidget() override;

    void Init() override;
    // is_modal (absent means not modal), is_darker and esc (kept when absent).
    void LoadFromXMLNode(const pugi::xml_node& element) override;
    // A modal window answers every event as handled, so nothing beneath it receives it.
    ReturnCodes OnMouseMove(const Vector& pointer) override;
    ReturnCodes OnMouseDown(const Vector& pointer, int button) override;
    ReturnCodes OnMouseUp(const Vector& pointer, int button) override;
    ReturnCodes OnKeyDown(int key) override;
    // Esc hides a window that closes on Esc, and Enter runs OnEnterKey on a shown window, unless a child
    // handled the key.
    ReturnCodes OnKeyUp(int key) override;
    // A shown modal window stops the updates of everything before it in the tree.
    ReturnCodes Update(float dt) override;
    ReturnCodes DrawSelf(CRenderState& state) override;

    virtual void OnShow() {}
    virtual void OnShown() {}
    virtual void OnHide() {}
    virtual void OnHidden() {}
    // Enter on the shown window: does what its default button does and answers true; false when it has none.
    virtual bool OnEnterKey() { return false; }
    virtual void PlayShowAnimation();
    virtual void PlayHideAnimation();
    virtual bool IsDarker() const { return m_Darker; }
    virtual void SetDarker(bool darker) { m_Darker = darker; }
    virtual bool IsEscClose() const { return m_EscClose; }
    virtual void SetEscClose(bool escClose) { m_EscClose = escClose; }
    virtual const std::string& GetOpenSound() const { return m_OpenSound; }
    virtual void SetOpenSound(const std::string& name) { m_OpenSound = name; }
    virtual const std::string& GetCloseSound() const { return m_CloseSound; }
    virtual void SetCloseSound(const std::string& name) { m_CloseSound = name; }

    // Each cancels an animation still running from the other (its end hook does not run) and starts its own.
    void Show();
    void Hide();

    bool IsModal() const { return m_Modal; }
    void SetModal(bool modal) { m_Modal = modal; }
    bool IsShown() const { return m_Shown; }
    // The running show or hide animation, null when none runs.
    CActionQueue* GetAnimationQueue() const;

    // The veil drawn this frame: only while darker, visible and shown; it covers the visible area and fades
    // with the window.
    std::optional<Veil> GetVeil() const;

  protected:
    // Adds the queue as a child and keeps it as the running animation, cancelling the previous one.
    void RunAnimation(CActionQueue* queue);
    void CancelAnimation();

  private:
    ReturnCodes AnswerInput(ReturnCodes walkResult) const;
    void PlaySound(const std::string& name) const;

    bool m_Modal = false;
    bool m_Shown = false;
    bool m_Darker = true;
    bool m_EscClose = true;
    std::string m_OpenSound = "open_window";
    std::string m_CloseSound = "close_window";
    CWidgetHandle<CActionQueue> m_AnimationQueue;
};
} // namespace QEL::veltrum::ui
