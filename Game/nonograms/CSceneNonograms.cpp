#include "CSceneNonograms.h"

#include "CNonogramsField.h"

#include "CActionQueue.h"
#include "CCallbackAction.h"
#include "CGameApplication.h"
#include "CHideAction.h"
#include "CImageWidget.h"
#include "CLog.h"
#include "CTextWidget.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"
#include "Easing.h"

using QEL::Vector;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CImageWidget;
using QEL::veltrum::ui::ReturnCodes;

CSceneNonograms* g_SceneNonograms = nullptr;

namespace
{
constexpr float kCoverFadeOut = 0.3f;
}

CBaseWidget* CSceneNonograms::Create()
{
    auto* scene = new CSceneNonograms();
    scene->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(scene);
    return scene;
}

CSceneNonograms::CSceneNonograms(std::string screenFile) : m_ScreenFile(std::move(screenFile))
{
    g_SceneNonograms = this;
}

CSceneNonograms::~CSceneNonograms()
{
    if (!m_Replaced && g_SceneNonograms == this)
        g_SceneNonograms = nullptr;
}

CBaseWidget* CSceneNonograms::FindTagged(CBaseWidget* parent, int tag, bool recursive, const char* what)
{
    CBaseWidget* found = parent ? parent->GetChildByTag(tag, recursive) : nullptr;
    if (!found)
        QEL::ConsoleError("Scene nonograms: no " + std::string(what) + " (tag " + std::to_string(tag) + ") in " +
                          m_ScreenFile);
    return found;
}

void CSceneNonograms::TakeScreenSize()
{
    Vector size(1366.0f, 768.0f, 0.0f);
    if (g_GameApplication)
    {
        const Vector screen = g_GameApplication->GetSystemInfo().GetScreenSize();
        if (screen.x > 0.0f && screen.y > 0.0f)
            size = screen;
    }
    SetSize(size);
    RecomputePivot();
    OnSizeChanged();
    ApplyAnchorLayout();
    if (m_FieldLayer)
    {
        m_FieldLayer->SetSize(size);
        m_FieldLayer->SetHotSpot(m_FieldLayer->GetHotSpot(), Vector());
        m_FieldLayer->OnSizeChanged();
        m_FieldLayer->ApplyAnchorLayout();
    }
}

void CSceneNonograms::Init()
{
    RemoveAllChildren();
    LoadFromXML(m_ScreenFile);
    TakeScreenSize();
    m_ReloadPending = m_LeavePending = false;

    m_Background = dynamic_cast<CImageWidget*>(FindTagged(this, kBackgroundTag, true, "background"));
    m_FieldContainer = dynamic_cast<CImageWidget*>(FindTagged(this, kFieldContainerTag, true, "field container"));
    m_Cover = FindTagged(this, kCoverTag, true, "cover");
    if (m_Cover)
        m_Cover->SetCatchTouch(true);
    FindTagged(this, kPauseButtonTag, true, "pause button");

    QEL::veltrum::ui::CActionQueue* fade = QEL::veltrum::ui::CActionQueue::Create();
    if (m_Cover)
        fade->AddAction(
            new QEL::veltrum::helpers::CHideAction(kCoverFadeOut, m_Cover, QEL::veltrum::helpers::EasingType_Linear, -1.0f));
    fade->AddAction(new QEL::veltrum::helpers::CCallbackAction([this] {
        if (m_Cover)
            m_Cover->SetCatchTouch(false);
    }));
    AddChild(fade);

    m_Field = CNonogramsField::Create();
    m_WindowsLayer = FindTagged(this, kWindowsLayerTag, true, "windows layer");
    m_FieldLayer = FindTagged(this, kFieldLayerTag, true, "field layer");
    m_PauseLayer = FindTagged(this, kPauseLayerTag, true, "pause layer");
    if (m_FieldLayer)
        m_FieldLayer->AddChild(m_Field);
    else
        AddChild(m_Field);
    TakeScreenSize();

    m_TutorialPanel = FindTagged(this, kTutorialPanelTag, true, "tutorial panel");
    m_TutorialText = m_TutorialPanel ? dynamic_cast<QEL::veltrum::ui::CTextWidget*>(
                                           FindTagged(m_TutorialPanel, kTextChildTag, false, "tutorial text"))
                                     : nullptr;
}

void CSceneNonograms::Restart()
{
    if (m_Pack > 0 && m_Level > 0)
        LoadLevel(m_Pack, m_Level);
}

void CSceneNonograms::OnRenderChange(RenderChangeType change)
{
    CBaseWidget::OnRenderChange(change);
    if (change == RenderChangeType_AfterReset)
        TakeScreenSize();
}

void CSceneNonograms::LoadLevel(int pack, int level)
{
    if (g_GameApplication)
        g_GameApplication->GetResourceManager().ReleaseUnused();
    m_Pack = pack;
    m_Level = level;
    if (m_Background)
        m_Background->SetTexture("images/game/backgrounds/" + std::to_string(pack) + ".jpg");
    if (m_Field)
        m_Field->LoadLevel(pack, level, m_FieldContainer);
    OnRenderChange(RenderChangeType_AfterReset);
    if (g_GameApplication && m_Field)
        g_GameApplication->GetLog().Info("Nonograms level " + std::to_string(pack) + "-" + std::to_string(level) +
                                         ": " + std::to_string(m_Field->GetWidth()) + " x " +
                                         std::to_string(m_Field->GetHeight()) + " cells, " +
                                         std::to_string(m_Field->GetClueCount()) + " clues");
}

void CSceneNonograms::GameOver()
{
    ++m_GameOverCount;
    QEL::ConsoleLog("Nonograms: game over on pack " + std::to_string(m_Pack) + " level " + std::to_string(m_Level));
}

void CSceneNonograms::ShowWinWindow()
{
    ++m_WinWindowCount;
    QEL::ConsoleLog("Nonograms: won pack " + std::to_string(m_Pack) + " level " + std::to_string(m_Level) +
                    " with " + std::to_string(m_Stars) + " stars");
}

ReturnCodes CSceneNonograms::Update(float dt)
{
    const ReturnCodes result = CBaseWidget::Update(dt);
    // A scene made as the start scene, with no level given, plays the first one.
    if (m_Pack == -1 && m_Level == -1)
        LoadLevel(1, 1);
    return result;
}
