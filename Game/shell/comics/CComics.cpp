/*
 * Builds a comic from a screen layout and a comic file, then carries it from fade-in to
 * self-destruction. Load sets up the widgets and fills the page lists; the entrance and the exit
 * are each a queue of timed actions hung on the comics as a child. The entrance needs both a
 * loaded comics and a parent, so whichever of Load and OnAddedToParent comes second starts it.
 * Close is the one way out, reached from the close button or from Esc, and it ends in Destroy.
 */
#include "CComics.h"

#include "CActionQueue.h"
#include "CCallbackAction.h"
#include "CGameApplication.h"
#include "CHideAction.h"
#include "CImageWidget.h"
#include "CLocalization.h"
#include "CResourceManager.h"
#include "CResourcesMap.h"
#include "CShowAction.h"
#include "CSleepAction.h"
#include "CSoundManager.h"
#include "CTextWidget.h"
#include "CWidgetPool.h"
#include "CXMLResource.h"

#include <pugixml.hpp>

using QEL::veltrum::helpers::CCallbackAction;
using QEL::veltrum::helpers::CHideAction;
using QEL::veltrum::helpers::CShowAction;
using QEL::veltrum::helpers::CSleepAction;
using QEL::veltrum::ui::CActionQueue;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CButtonWidget_EventType;
using QEL::veltrum::ui::CImageWidget;
using QEL::veltrum::ui::CTextWidget;
using QEL::veltrum::ui::ReturnCodes;

namespace
{
// The screen or the comic file lacks a part; the comics goes on with what it has.
void ReportDamage(const std::string& text)
{
    // With no application there is no log either, and the report is dropped.
    if (g_GameApplication)
        g_GameApplication->GetLog().Error(text);
}
} // namespace

CComics* CComics::Create()
{
    auto* comics = new CComics();
    comics->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(comics);
    return comics;
}

// Disabled until Load: Update then answers None for an unloaded comics, so an empty one does not
// hold up the walk.
CComics::CComics() { SetDisabled(true); }

CComics::~CComics() = default;

void CComics::Load(const std::string& comicFile)
{
    RemoveAllChildren();
    LoadFromXML(kScreenFile);
    m_Pages.clear();
    m_Subtitles.clear();
    m_SoundNames.clear();
    m_PageTimes.clear();
    m_Closing = false;

    // From here Update answers Handled, which is what keeps the rest of the scene still.
    SetDisabled(false);
    SetCatchTouch(true);
    // Null makes ReadPages take the first image it meets as the page to show.
    m_FirstPage = nullptr;
    // Being set is also the sign of a loaded comics: OnAddedToParent tests this pointer to decide
    // whether the entrance can start or has to wait.
    m_FadeTarget = this;
    SetVisible(false);
    SetOpacity(0.0f);

    m_PagesContainer = GetChildByTag(kPagesContainer, true);
    if (!m_PagesContainer)
    {
        // The pages still show, centred on the comics.
        ReportDamage(std::string(kScreenFile) + " has no pages container (tag 300) - the pages go on the comics itself");
        m_PagesContainer = this;
    }

    if (g_GameApplication)
    {
        const std::string path = g_GameApplication->GetResourcesMap().GetRealPath(comicFile);
        QEL::IResource* resource = g_GameApplication->GetResourceManager().GetResource(path);
        // The cast gives null both for a file that was not found and for a resource of another
        // kind; the lists then stay empty and are reported below.
        if (auto* xml = dynamic_cast<QEL::CXMLResource*>(resource))
        {
            // The file's elements are read by name from the document itself, in any order.
            const pugi::xml_document& document = xml->GetDocument();
            ReadPages(document.child("images"));
            ReadSubtitles(document.child("subtitles"));
        }
        // Tested on the resource, not on the cast, so one of the wrong kind is given back too.
        // Sound names and subtitles are already held in strings of the comics' own by now.
        if (resource)
            resource->Release();
    }
    if (m_Pages.empty())
        ReportDamage(comicFile + " has no pages");
    if (m_Subtitles.empty())
        ReportDamage(comicFile + " has no subtitles");

    // A widget with the right tag but another type casts to null and is treated like a missing
    // one.
    m_CloseButton = dynamic_cast<CButtonWidget*>(GetChildByTag(kCloseButton, true));
    if (m_CloseButton)
        m_CloseButton->SetCallback(
            [this](CBaseWidget* sender, CButtonWidget_EventType event) { OnButtonEvent(sender, event); });
    else
        ReportDamage(std::string(kScreenFile) + " has no close button (tag 100) - Esc closes the comics");

    m_SubtitleText = dynamic_cast<CTextWidget*>(GetChildByTag(kSubtitleText, true));
    // The test for an empty list is needed because front() on an empty vector is undefined.
    if (m_SubtitleText)
        m_SubtitleText->SetText(m_Subtitles.empty() ? std::wstring() : m_Subtitles.front());
    else
        ReportDamage(std::string(kScreenFile) + " has no subtitle text (tag 400)");

    m_CurrentPage = 0;
    if (m_EntrancePending)
        StartEntrance();
}

void CComics::ReadPages(const pugi::xml_node& images)
{
    // A file without the element gives a null node, and the loop then runs zero times.
    for (const pugi::xml_node& image : images.children("image"))
    {
        CImageWidget* page = CImageWidget::Create();
        page->SetTexture(image.attribute("path").as_string());
        page->SetScaleOne(kPageScale);
        // The first image stays visible and opaque, since the fade works on the whole comics;
        // later pages start hidden and transparent.
        if (m_FirstPage)
        {
            page->SetVisible(false);
            page->SetOpacity(0.0f);
        }
        else
            m_FirstPage = page;
        m_PagesContainer->AddChild(page);
        // The three lists grow together, one entry for each image, so one index serves all of
        // them. A missing audio or time attribute leaves an empty name or 0 rather than a gap that
        // would shift the later pages.
        m_Pages.push_back(page);
        m_SoundNames.push_back(image.attribute("audio").as_string());
        m_PageTimes.push_back(image.attribute("time").as_float(0.0f));
    }
}

void CComics::ReadSubtitles(const pugi::xml_node& subtitles)
{
    // Load calls this only after checking that the application exists.
    QEL::CLocalization& texts = g_GameApplication->GetLocalization();
    for (const pugi::xml_node& subtitle : subtitles.children("subtitle"))
        m_Subtitles.push_back(texts.GetText(subtitle.attribute("id").as_string()));
}

void CComics::OnAddedToParent()
{
    // Added before it was loaded (outside its parent's walk the addition is at once), the comics has nothing to
    // fade in yet: Load starts the entrance.
    if (!m_FadeTarget)
    {
        m_EntrancePending = true;
        return;
    }
    StartEntrance();
}

void CComics::StartEntrance()
{
    // Cleared first, so that the wait recorded by OnAddedToParent leads to one entrance.
    m_EntrancePending = false;
    CActionQueue* entrance = CActionQueue::Create();
    // The steps run one after another: 0.4 s of fade, 1 s of pause, then the sound, about 1.4 s
    // after the queue starts.
    entrance->AddActions({CShowAction::Create(m_FadeTarget, QEL::veltrum::helpers::EasingType_Linear, kFadeSeconds, -1.0f),
                          CSleepAction::Create(kSoundDelaySeconds),
                          CCallbackAction::Create([this] { PlayPageSound(); })});
    AddChild(entrance);
}

ReturnCodes CComics::OnMouseMove(const QEL::Vector& pointer)
{
    // The base's answer is dropped: Handled goes back even when none of the comics' widgets took
    // the event. The other input methods do the same.
    CBaseWidget::OnMouseMove(pointer);
    return QEL::veltrum::ui::ReturnCodes_Handled;
}

ReturnCodes CComics::OnMouseDown(const QEL::Vector& pointer, int button)
{
    CBaseWidget::OnMouseDown(pointer, button);
    return QEL::veltrum::ui::ReturnCodes_Handled;
}

ReturnCodes CComics::OnMouseUp(const QEL::Vector& pointer, int button)
{
    CBaseWidget::OnMouseUp(pointer, button);
    return QEL::veltrum::ui::ReturnCodes_Handled;
}

ReturnCodes CComics::OnKeyDown(int key)
{
    CBaseWidget::OnKeyDown(key);
    return QEL::veltrum::ui::ReturnCodes_Handled;
}

ReturnCodes CComics::OnKeyUp(int key)
{
    CBaseWidget::OnKeyUp(key);
    // Without a close button the player would have no way out.
    if (key == kEscapeKey && !m_CloseButton)
        Close();
    return QEL::veltrum::ui::ReturnCodes_Handled;
}

ReturnCodes CComics::Update(float dt)
{
    // An answer above Skipped passes through unchanged, so this relies on the order of the
    // ReturnCodes values.
    const ReturnCodes result = CBaseWidget::Update(dt);
    if (result > QEL::veltrum::ui::ReturnCodes_Skipped)
        return result;
    return IsDisabled() ? QEL::veltrum::ui::ReturnCodes_None : QEL::veltrum::ui::ReturnCodes_Handled;
}

void CComics::OnButtonEvent(CBaseWidget* sender, CButtonWidget_EventType event)
{
    if (event != QEL::veltrum::ui::CButtonWidget_EventType_Click || !sender)
        return;
    if (sender->GetTag() == kCloseButton)
        Close();
}

void CComics::Close()
{
    if (m_Closing)
        return;
    // Set before the exit is queued, so that a second Esc or click during the fade cannot queue
    // another one and run the finish function twice.
    m_Closing = true;
    // Further clicks arrive as clicks on a disabled button, which are ignored.
    if (m_CloseButton)
        m_CloseButton->SetDisabled(true);
    CActionQueue* exit = CActionQueue::Create();
    exit->AddActions({CHideAction::Create(m_FadeTarget, QEL::veltrum::helpers::EasingType_Linear, kFadeSeconds, -1.0f),
                      CCallbackAction::Create([this] {
                          // A copy: the function may well set another one while it runs.
                          const std::function<void()> finish = m_FinishCallback;
                          if (finish)
                              finish();
                          // Last, because the finish function is called while the comics still
                          // exists and still has its parent.
                          Destroy();
                      })});
    AddChild(exit);
}

void CComics::PlayPageSound()
{
    // The range test also covers a comic without pages: page 0 is not below a size of 0, so
    // nothing is played.
    if (!g_GameApplication || m_CurrentPage < 0 || static_cast<size_t>(m_CurrentPage) >= m_SoundNames.size())
        return;
    const std::string& name = m_SoundNames[static_cast<size_t>(m_CurrentPage)];
    if (!name.empty())
        g_GameApplication->GetSoundManager().Play(name);
}
