#include "CSceneNonograms.h"

#include "shell/LevelNumber.h"

#include "CNonogramsField.h"
#include "CNonogramsPauseWindow.h"
#include "CNonogramsWinWindow.h"
#include "NonogramsLevelFile.h"

#include "shell/LevelNumber.h"
#include "shell/comics/GameEnding.h"
#include "shell/scenes/CSceneTitle.h"
#include "shell/scenes/GameScreen.h"
#include "shell/music/CMusicPlaylist.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/CSelectLevelWindow.h"
#include "shell/windows/CSelectPackWindow.h"
#include "shell/windows/LevelStarting.h"
#include "shell/windows/ShellWindows.h"

#include "CActionQueue.h"
#include "CCallbackAction.h"
#include "CGameApplication.h"
#include "CButtonWidget.h"
#include "CEvent.h"
#include "CHideAction.h"
#include "CScenesManager.h"
#include "CShowAction.h"
#include "CSleepAction.h"
#include "CSoundManager.h"
#include "CImageWidget.h"
#include "CLocalization.h"
#include "CLog.h"
#include "CTextWidget.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"
#include "Easing.h"
#include "EngineUtils.h"

using QEL::Vector;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CImageWidget;
using QEL::veltrum::ui::ReturnCodes;

CSceneNonograms* g_SceneNonograms = nullptr;

namespace
{
constexpr float kCoverFadeOut = 0.3f;
constexpr float kCoverFadeIn = 0.2f;
constexpr float kGameOverFadeIn = 0.3f;
constexpr float kCoverHold = 0.1f;
constexpr float kTutorialFade = 0.35f;
constexpr int kDefaultLevelsInPack = 20;
constexpr int kKeyEscape = 27;
constexpr int kKeyH = 72;
constexpr int kKeyU = 85;

int LevelsInPack()
{
    int levelsInPack = kDefaultLevelsInPack;
    if (g_GameApplication)
        g_GameApplication->GetConfig().GetInt("levels_in_pack", &levelsInPack);
    return levelsInPack;
}

bool CheatsOn()
{
    bool cheats = false;
    if (g_GameApplication)
        g_GameApplication->GetConfig().GetBool("cheats", &cheats);
    return cheats;
}

// The win window and the selection windows, when shown: a hide of a window that is not shown still plays its
// close and ends in its hidden hook.
void HideLevelWindows(bool selection)
{
    HideIfShown(CNonogramsWinWindow::Find());
    if (!selection)
        return;
    HideIfShown(CSelectLevelWindow::Find());
    HideIfShown(CSelectPackWindow::Find());
}
} // namespace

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
    {
        g_SceneNonograms = nullptr;
        SetGameLevelStart(nullptr);
    }
}

CBaseWidget* CSceneNonograms::FindTagged(CBaseWidget* parent, int tag, bool recursive, const char* what)
{
    return FindSceneWidget(parent, tag, recursive, "Scene nonograms", what, m_ScreenFile);
}

void CSceneNonograms::TakeScreenSize()
{
    const Vector size = GameScreenSize();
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
    // The arrows go with the old tree.
    m_Tutorial.Reset();
    RemoveAllChildren();
    LoadFromXML(m_ScreenFile);
    TakeScreenSize();
    m_ReloadPending = m_LeavePending = false;

    m_Background = dynamic_cast<CImageWidget*>(FindTagged(this, kBackgroundTag, true, "background"));
    m_FieldContainer = dynamic_cast<CImageWidget*>(FindTagged(this, kFieldContainerTag, true, "field container"));
    // The cover lies on the scene itself, over everything; while its input is on, the scene manager's gate holds
    // every key and pointer event back, so nothing answers during a fade and no window opens under the black.
    m_Cover = FindTagged(this, kCoverTag, false, "cover");
    if (m_Cover)
        m_Cover->SetCatchTouch(true);
    QEL::veltrum::managers::CScenesManager::GetInstance().SetSceneCover(m_Cover);
    if (CBaseWidget* pause = FindTagged(this, kPauseButtonTag, true, "pause button"))
        pause->AddEventListener(QEL::veltrum::ui::CButtonWidget_EventType_Click, [this](const CEvent&) { ShowPause(); });

    QEL::veltrum::ui::CActionQueue* fade = QEL::veltrum::ui::CActionQueue::Create();
    if (m_Cover)
        fade->AddAction(
            new QEL::veltrum::helpers::CHideAction(kCoverFadeOut, m_Cover, QEL::veltrum::helpers::EasingType_Linear, -1.0f));
    m_QuestionPending = false;
    fade->AddAction(new QEL::veltrum::helpers::CCallbackAction([this] {
        if (m_Cover)
            m_Cover->SetCatchTouch(false);
        if (m_LevelDamaged)
            TellLevelDamaged(m_Pack, m_Level);
        else if (m_QuestionPending)
            AskTutorialQuestion();
    }));
    AddChild(fade);

    m_WindowsLayer = FindTagged(this, kWindowsLayerTag, true, "windows layer");
    m_FieldLayer = FindTagged(this, kFieldLayerTag, true, "field layer");
    m_PauseLayer = FindTagged(this, kPauseLayerTag, true, "pause layer");
    TakeWindows();
    m_TutorialPanel = FindTagged(this, kTutorialPanelTag, true, "tutorial panel");
    m_TutorialText = m_TutorialPanel ? dynamic_cast<QEL::veltrum::ui::CTextWidget*>(
                                           FindTagged(m_TutorialPanel, kTextChildTag, false, "tutorial text"))
                                     : nullptr;
    CreateField();
    TakeScreenSize();
    SetGameLevelStart([](int pack, int level) {
        if (g_SceneNonograms)
            g_SceneNonograms->StartLevel(pack, level);
    });
}

void CSceneNonograms::TakeWindows()
{
    // The layers pass the pointer on to the windows they hold.
    for (CBaseWidget* layer : {m_WindowsLayer, m_PauseLayer})
        if (layer)
            layer->SetCatchTouch(true);
    // The windows outlive the scenes: the one that held them is gone.
    DetachFromParent(CSelectLevelWindow::GetInstance());
    DetachFromParent(CSelectPackWindow::GetInstance());
    CNonogramsWinWindow* win = CNonogramsWinWindow::GetInstance();
    win->ResetChoice();
    MoveUnder(win, m_WindowsLayer ? m_WindowsLayer : this);
    MoveUnder(CNonogramsPauseWindow::GetInstance(), m_PauseLayer ? m_PauseLayer : this);
}

void CSceneNonograms::CreateField()
{
    NonogramsFieldHost host;
    host.screen = this;
    host.showWinWindow = [this] { ShowWinWindow(); };
    host.gameOver = [this] { GameOver(); };
    host.tutorialOpening = [this] { m_Tutorial.OnProgress(); };
    host.levelWon = [this](int stars) { SetStars(stars); };
    SetField(CNonogramsField::Create(std::move(host)));
    if (m_FieldLayer)
        m_FieldLayer->AddChild(m_Field);
    else
        AddChild(m_Field);
}

void CSceneNonograms::SetField(CNonogramsField* field)
{
    m_Field = field;
    m_Tutorial.SetStage({m_Field, m_FieldLayer, m_TutorialText});
}

void CSceneNonograms::Restart()
{
    m_Tutorial.Reset();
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
    m_Pack = m_ShownPack = pack;
    m_Level = m_ShownLevel = level;
    if (m_Background)
        m_Background->SetTexture("images/game/backgrounds/" + std::to_string(pack) + ".jpg");
    m_LevelDamaged = m_Field && !m_Field->LoadLevel(pack, level, m_FieldContainer);
    OnRenderChange(RenderChangeType_AfterReset);
    if (g_GameApplication && m_Field)
        g_GameApplication->GetLog().Info("Nonograms level " + std::to_string(pack) + "-" + std::to_string(level) +
                                         ": " + std::to_string(m_Field->GetWidth()) + " x " +
                                         std::to_string(m_Field->GetHeight()) + " cells, " +
                                         std::to_string(m_Field->GetClueCount()) + " clues");
    // A modal dialog holds up the updates behind it, the cover's fade with them, and the cover takes every click:
    // the question (or the word on a damaged level) waits for the fade's end.
    if (m_LevelDamaged)
    {
        m_QuestionPending = false;
        if (!IsCovered())
            TellLevelDamaged(pack, level);
        return;
    }
    m_QuestionPending = HasTutorial(pack, level) && IsCovered();
    if (HasTutorial(pack, level) && !m_QuestionPending)
        AskTutorialQuestion();
}

void CSceneNonograms::TellLevelDamaged(int pack, int level)
{
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    const auto closed = [pack] {
        if (g_SceneNonograms)
            g_SceneNonograms->OnLevelDamagedClosed(pack);
    };
    // One button: Esc closes it as OK does.
    dialog->Setup(0, closed, closed);
    std::wstring text;
    if (g_GameApplication)
    {
        QEL::CLocalization& texts = g_GameApplication->GetLocalization();
        // The level goes by the number the level list shows it under.
        text = FillLevelCaption(texts.GetText("nonograms_level_damaged_text"), pack, level);
        dialog->SetTexts(texts.GetText("nonograms_level_damaged_title"), text);
    }
    MoveUnder(dialog, m_WindowsLayer ? m_WindowsLayer : this);
    dialog->BringToFront();
    dialog->Show();
}

void CSceneNonograms::OnLevelDamagedClosed(int pack)
{
    if (!m_LevelDamaged)
    {
        ShowLevelList(pack);
        return;
    }
    // Nothing to play here: the title's level list.
    m_LevelListPackOnTitle = pack;
    LeaveToTitle();
}

void CSceneNonograms::HoldSelectionWindows()
{
    HoldSelectionWindowsUnder(m_WindowsLayer ? m_WindowsLayer : this);
}

void CSceneNonograms::ShowLevelList(int pack)
{
    HoldSelectionWindows();
    ShowLevelListInGame(pack, pack == m_Pack ? m_Level : -1);
}

void CSceneNonograms::AskTutorialQuestion()
{
    m_QuestionPending = false;
    CConfirmWindow* question = CConfirmWindow::GetInstance();
    question->Setup(1, [] { if (g_SceneNonograms) g_SceneNonograms->StartTutorial(); }, nullptr);
    question->SetTextKeys("dialog_tutorial_title", "dialog_tutorial_text");
    MoveUnder(question, m_WindowsLayer ? m_WindowsLayer : this);
    question->BringToFront();
    question->Show();
}

bool CSceneNonograms::HasTutorial(int pack, int level) { return pack == 1 && TutorialFirstStep(level) >= 0; }

void CSceneNonograms::StartTutorial()
{
    m_Tutorial.Start(m_Level);
    if (m_Tutorial.IsActive())
        FadeTutorialPanel(true);
}

void CSceneNonograms::FadeTutorialPanel(bool in)
{
    if (!m_TutorialPanel)
        return;
    QEL::veltrum::ui::CActionQueue* fade = QEL::veltrum::ui::CActionQueue::Create();
    if (in)
        fade->AddAction(new QEL::veltrum::helpers::CShowAction(kTutorialFade, m_TutorialPanel,
                                                               QEL::veltrum::helpers::EasingType_Linear, -1.0f));
    else
        fade->AddAction(new QEL::veltrum::helpers::CHideAction(kTutorialFade, m_TutorialPanel,
                                                               QEL::veltrum::helpers::EasingType_Linear, -1.0f));
    AddChild(fade);
}

void CSceneNonograms::FinishTutorial()
{
    ++m_TutorialFinishCount;
    if (m_Field)
    {
        m_Field->HoldHint(false);
        // A lost board stays without input; a won one had none for the click that opens the win window, so
        // this click does it.
        if (m_Field->IsFinished())
            ShowWinWindow();
        else if (!m_Field->IsLost())
            m_Field->SetCatchTouch(true);
    }
    FadeTutorialPanel(false);
}

void CSceneNonograms::FadeCoverThen(float seconds, bool hold, bool& request)
{
    QEL::veltrum::ui::CActionQueue* queue = QEL::veltrum::ui::CActionQueue::Create();
    if (m_Cover)
    {
        m_Cover->SetCatchTouch(true);
        queue->AddAction(new QEL::veltrum::helpers::CShowAction(seconds, m_Cover,
                                                                QEL::veltrum::helpers::EasingType_Linear, -1.0f));
    }
    if (hold)
        queue->AddAction(new QEL::veltrum::helpers::CSleepAction(kCoverHold));
    queue->AddAction(new QEL::veltrum::helpers::CCallbackAction([&request] { request = true; }));
    AddChild(queue);
}

void CSceneNonograms::StartLevel(int pack, int level)
{
    // Numbered console lines between the steps show how far a start from the level list got.
    QEL::ConsoleLog("1");
    HideLevelWindows(false);
    QEL::ConsoleLog("2");
    m_Pack = pack;
    m_Level = level;
    QEL::ConsoleLog("3");
    QEL::ConsoleLog("4");
    FadeCoverThen(kCoverFadeIn, true, m_ReloadPending);
    QEL::ConsoleLog("5");
}

void CSceneNonograms::RestartLevel()
{
    HideLevelWindows(false);
    FadeCoverThen(kCoverFadeIn, true, m_ReloadPending);
}

void CSceneNonograms::FollowingLevel(int& pack, int& level, int levelsInPack)
{
    ++level;
    if (level > levelsInPack)
    {
        level = 1;
        ++pack;
    }
}

void CSceneNonograms::NextLevel()
{
    HideLevelWindows(false);
    int pack = m_Pack, level = m_Level;
    FollowingLevel(pack, level, LevelsInPack());
    QEL::ConsoleLog("Pack: " + std::to_string(pack) + ", Level: " + std::to_string(level));
    StartLevel(pack, level);
}

void CSceneNonograms::LeaveToTitle()
{
    HideLevelWindows(true);
    FadeCoverThen(kCoverFadeIn, true, m_LeavePending);
}

bool CSceneNonograms::IsPlayLive() const
{
    const auto& manager = QEL::veltrum::managers::CScenesManager::GetInstance();
    return !m_GameEnded && !(m_Field && m_Field->IsFinished()) && manager.GetCurrentScene() == this &&
           manager.MayOpenWindow();
}

void CSceneNonograms::ShowPause()
{
    CNonogramsPauseWindow* pause = CNonogramsPauseWindow::GetInstance();
    // Under the black of a fade it would hold up the fade and the change behind it; over another window (the
    // win, a dialog, the credits) or the comics it would stand in their way.
    if (pause->IsShown() || !IsPlayLive())
        return;
    pause->BringToFront();
    pause->SetLayer(999999);
    pause->Show();
}

void CSceneNonograms::GameOver()
{
    ++m_GameOverCount;
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    // One button: Esc declines, and must play the level again as OK does, or the board is left without input.
    dialog->Setup(0, [] { if (g_SceneNonograms) g_SceneNonograms->OnGameOverClosed(); },
                  [] { if (g_SceneNonograms) g_SceneNonograms->OnGameOverClosed(); });
    dialog->SetTextKeys("nonograms_game_over_title", "nonograms_game_over_text");
    MoveUnder(dialog, this);
    dialog->BringToFront();
    dialog->Show();
}

void CSceneNonograms::OnGameOverClosed() { FadeCoverThen(kGameOverFadeIn, false, m_ReloadPending); }

void CSceneNonograms::ShowWinWindow()
{
    ++m_WinWindowCount;
    CNonogramsWinWindow::GetInstance()->Show();
    if (g_GameApplication && g_GameApplication->GetSoundManager().FindSound("level_3"))
        g_GameApplication->GetSoundManager().Play("level_3");
}

void CSceneNonograms::ShowCredits()
{
    ShowCreditsThen(this, [] {
        if (g_SceneNonograms)
            g_SceneNonograms->LeaveToTitle();
    });
}

bool CSceneNonograms::IsPastLastLevel(int pack, int level)
{
    if (!g_GameApplication)
        return true;
    int levelsCount = -1;
    g_GameApplication->GetConfig().GetInt("levels_count", &levelsCount);
    if (levelsCount < 0)
    {
        QEL::ConsoleLog("Nonograms: no levels_count in the configuration: the game ends here");
        return true;
    }
    return (pack - 1) * LevelsInPack() + level > levelsCount;
}

bool CSceneNonograms::IsLevelPlayable(int pack, int level)
{
    return g_GameApplication && IsNonogramsLevelPlayable(g_GameApplication->GetResourceManager(), pack, level);
}

void CSceneNonograms::FadeCoverOutThen(std::function<void()> then)
{
    QEL::veltrum::ui::CActionQueue* fade = QEL::veltrum::ui::CActionQueue::Create();
    if (m_Cover)
        fade->AddAction(
            new QEL::veltrum::helpers::CHideAction(kCoverFadeOut, m_Cover, QEL::veltrum::helpers::EasingType_Linear, -1.0f));
    fade->AddAction(new QEL::veltrum::helpers::CCallbackAction([this, then = std::move(then)] {
        if (m_Cover)
            m_Cover->SetCatchTouch(false);
        then();
    }));
    AddChild(fade);
}

bool CSceneNonograms::IsCovered() const { return m_Cover && m_Cover->IsCatchTouch(); }

ReturnCodes CSceneNonograms::OnMouseUp(const Vector& pointer, int button)
{
    const ReturnCodes result = CBaseWidget::OnMouseUp(pointer, button);
    // A click nothing took moves a click step of the lessons on.
    if (result == QEL::veltrum::ui::ReturnCodes_None || result == QEL::veltrum::ui::ReturnCodes_Skipped)
        m_Tutorial.OnProgress();
    return result;
}

void CSceneNonograms::OnFocusChange(FocusChangeType change)
{
    // Over a win, a dialog, the comics or the credits the lost focus pauses only what the window's own pause
    // holds (timers and music).
    if (change == FocusChangeType_Deactivated)
        ShowPause();
}

ReturnCodes CSceneNonograms::OnKeyUp(int key)
{
    const ReturnCodes handled = CBaseWidget::OnKeyUp(key);
    if (handled != QEL::veltrum::ui::ReturnCodes_None)
        return handled;
    if (CheatsOn() && m_Field)
    {
        if (key == kKeyU)
            m_Field->OpenAllCells();
        else if (key == kKeyH)
            m_Field->UseHint();
    }
    if (key == kKeyEscape && !CNonogramsPauseWindow::GetInstance()->IsShown())
        ShowPause();
    return QEL::veltrum::ui::ReturnCodes_None;
}

ReturnCodes CSceneNonograms::Update(float dt)
{
    CMusicPlaylist::GetInstance().Update();
    const ReturnCodes result = CBaseWidget::Update(dt);
    // A scene made as the start scene, with no level given, plays the first one.
    if (m_Pack == -1 && m_Level == -1)
        LoadLevel(1, 1);
    if (m_ReloadPending)
    {
        m_ReloadPending = false;
        if (IsPastLastLevel(m_Pack, m_Level))
        {
            // Past the last level: the final comics, then the credits, then the title. The cover stays as their
            // backdrop, but the comics and the credits take the clicks that it would swallow.
            if (m_Cover)
                m_Cover->SetCatchTouch(false);
            m_GameEnded = true;
            ShowFinalComics(this, [] {
                if (g_SceneNonograms)
                    g_SceneNonograms->ShowCredits();
            });
            return QEL::veltrum::ui::ReturnCodes_None;
        }
        if (!IsLevelPlayable(m_Pack, m_Level))
        {
            // This scene keeps the level it shows; the player hears of the other one and picks again.
            const int refusedPack = m_Pack, refusedLevel = m_Level;
            m_Pack = m_ShownPack;
            m_Level = m_ShownLevel;
            // A modal dialog would hold up the cover's fade: it comes once the cover has gone.
            FadeCoverOutThen([this, refusedPack, refusedLevel] { TellLevelDamaged(refusedPack, refusedLevel); });
            return QEL::veltrum::ui::ReturnCodes_None;
        }
        auto* next = static_cast<CSceneNonograms*>(Create());
        next->LoadLevel(m_Pack, m_Level);
        g_SceneNonograms = next;
        m_Replaced = true;
        QEL::veltrum::managers::CScenesManager::GetInstance().SetScene(next);
        return QEL::veltrum::ui::ReturnCodes_None;
    }
    if (m_LeavePending)
    {
        m_LeavePending = false;
        const int levelListPack = m_LevelListPackOnTitle;
        // Switching destroys this scene: nothing of it is touched afterwards.
        QEL::veltrum::managers::CScenesManager::GetInstance().SwitchScene("title");
        if (levelListPack > 0)
            if (CSceneTitle* title = CSceneTitle::GetInstance())
                title->OpenLevelList(levelListPack);
        return QEL::veltrum::ui::ReturnCodes_None;
    }
    return result;
}
