#pragma once
// A comic shown over the current scene: the layout of "xml/screens/comics/comics.xml" (pages container 300,
// close button 100, subtitle 400), the pages of a comic file with their subtitles and sounds, the first page
// showing. It fades in when it joins its parent and plays the page's sound after a pause; while it is in its
// parent's list it takes every update and input walk, so the widgets before it stay still. Closed, it fades
// out, calls its finish function and destroys itself. A damaged file still leaves a comics that shows what it
// has and closes: with no close button, Esc closes it.

#include "CBaseWidget.h"
#include "CButtonWidget.h"

#include <functional>
#include <string>
#include <vector>

namespace QEL::veltrum::ui
{
class CImageWidget;
class CTextWidget;
} // namespace QEL::veltrum::ui

class CComics : public QEL::veltrum::ui::CBaseWidget
{
  public:
    static constexpr const char* kScreenFile = "xml/screens/comics/comics.xml";
    static constexpr int kPagesContainer = 300;
    static constexpr int kCloseButton = 100;
    static constexpr int kSubtitleText = 400;
    static constexpr float kPageScale = 0.76f;
    static constexpr float kFadeSeconds = 0.4f;
    // The pause between the end of the entrance and the page's sound.
    static constexpr float kSoundDelaySeconds = 1.0f;
    static constexpr int kEscapeKey = 27;

    // A new comics, disabled and empty, entered in the widget pool.
    static CComics* Create();

    CComics();
    ~CComics() override;

    // Builds the comics from the screen file and the comic file; called once, before it joins a parent.
    void Load(const std::string& comicFile);
    // Called once the comics has faded out, just before it destroys itself.
    void SetFinishCallback(std::function<void()> callback) { m_FinishCallback = std::move(callback); }

    // The entrance: fade in, pause, the page's sound; for a comics added before it was loaded, from Load.
    void OnAddedToParent() override;
    // Each hands the input to the comics' own widgets, then keeps it from everything beneath.
    QEL::veltrum::ui::ReturnCodes OnMouseMove(const QEL::Vector& pointer) override;
    QEL::veltrum::ui::ReturnCodes OnMouseDown(const QEL::Vector& pointer, int button) override;
    QEL::veltrum::ui::ReturnCodes OnMouseUp(const QEL::Vector& pointer, int button) override;
    QEL::veltrum::ui::ReturnCodes OnKeyDown(int key) override;
    QEL::veltrum::ui::ReturnCodes OnKeyUp(int key) override;
    // Stops the update walk here while the comics is loaded.
    QEL::veltrum::ui::ReturnCodes Update(float dt) override;

    void OnButtonEvent(QEL::veltrum::ui::CBaseWidget* sender, QEL::veltrum::ui::CButtonWidget_EventType event);
    // Fades out, calls the finish function and destroys the comics; only the first call does anything.
    void Close();
    // The current page's sound, when it names one.
    void PlayPageSound();

    const std::vector<QEL::veltrum::ui::CImageWidget*>& GetPages() const { return m_Pages; }
    const std::vector<std::wstring>& GetSubtitles() const { return m_Subtitles; }
    const std::vector<std::string>& GetSoundNames() const { return m_SoundNames; }
    const std::vector<float>& GetPageTimes() const { return m_PageTimes; }
    QEL::veltrum::ui::CButtonWidget* GetCloseButton() const { return m_CloseButton; }
    QEL::veltrum::ui::CTextWidget* GetSubtitleText() const { return m_SubtitleText; }
    bool IsClosing() const { return m_Closing; }

  private:
    void StartEntrance();
    void ReadPages(const pugi::xml_node& images);
    void ReadSubtitles(const pugi::xml_node& subtitles);

    QEL::veltrum::ui::CBaseWidget* m_FadeTarget = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_PagesContainer = nullptr;
    QEL::veltrum::ui::CButtonWidget* m_CloseButton = nullptr;
    std::function<void()> m_FinishCallback;
    QEL::veltrum::ui::CTextWidget* m_SubtitleText = nullptr;
    std::vector<QEL::veltrum::ui::CImageWidget*> m_Pages;
    std::vector<std::wstring> m_Subtitles;
    std::vector<std::string> m_SoundNames;
    std::vector<float> m_PageTimes;
    QEL::veltrum::ui::CImageWidget* m_FirstPage = nullptr;
    int m_CurrentPage = 0;
    bool m_Closing = false;
    bool m_EntrancePending = false;
};
