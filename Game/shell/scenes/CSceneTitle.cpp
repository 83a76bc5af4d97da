/*
 * Builds the title screen from its screen file and carries the player from its buttons into a
 * level. Init loads the widgets, starts the cover's fade and wires the buttons; OnCoverGone then
 * opens whatever had to wait for the fade. A level start runs through StartLevel, the returning
 * cover, StartGame, the start comics where they are due, and EnterGame, which changes the scene.
 * The cover's catch-touch flag also tells OpenLevelList that the cover is still busy, so a path
 * that stays on the title has to clear it.
 */
#include "CSceneTitle.h"

#include "GameSceneStarters.h"

#include "shell/GameOwnFiles.h"
#include "shell/RunningGame.h"
#include "shell/comics/CComics.h"
#include "shell/music/CMusicPlaylist.h"
#include "shell/profiles/CMahjongPlayer.h"
#include "shell/windows/CAddPlayerWindow.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/CGameModeWindow.h"
#include "shell/windows/COptionsWindow.h"
#include "shell/windows/CPlayersWindow.h"
#include "shell/windows/CSelectLevelWindow.h"
#include "shell/windows/CSelectPackWindow.h"
#include "shell/windows/CTrophiesWindow.h"
#include "shell/windows/PlayerNames.h"
#include "shell/windows/StartNotices.h"
#include "shell/windows/SaveFailureNotice.h"
#include "shell/windows/ShellWindows.h"

#include "CActionQueue.h"
#include "CBasePlayer.h"
#include "CButtonWidget.h"
#include "CCallbackAction.h"
#include "CGameApplication.h"
#include "CHideAction.h"
#include "CImageWidget.h"
#include "CLocalization.h"
#include "CPlayersManager.h"
#include "CScenesManager.h"
#include "CShowAction.h"
#include "CSleepAction.h"
#include "CSound.h"
#include "CSoundManager.h"
#include "CTextButtonWidget.h"
#include "CTextWidget.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"

#include <string>
#include <utility>

using QEL::veltrum::ui::CActionQueue;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CButtonWidget_EventType;
using QEL::veltrum::ui::CTextButtonWidget;
using QEL::veltrum::ui::CTextButtonWidget_EventType;
using QEL::veltrum::ui::CTextWidget;
using QEL::veltrum::ui::ReturnCodes;

namespace
{
constexpr const char* kScreenFile = "xml/screens/title/title.xml";
constexpr const char* kStartComics = "xml/comics/start.xml";
constexpr const char* kProgramName = "title_program_name";
constexpr const char* kTitleMusic = "title";

// Not an owner: Create points it at the newest title, and that title's destructor clears it.
CSceneTitle* g_TitleScene = nullptr;


// Null without an application, without a current player, or when the player is of another class,
// so callers test the result.
CMahjongPlayer* CurrentGameProfile()
{
    if (!g_GameApplication)
        return nullptr;
    return dynamic_cast<CMahjongPlayer*>(g_GameApplication->GetPlayersManager().GetCurrentPlayer());
}

// A sound that is found also proves that the application exists, which is why Init and EnterGame
// use g_GameApplication unchecked after this test.
QEL::CSound* BankSound(const std::string& name)
{
    return g_GameApplication ? g_GameApplication->GetSoundManager().FindSound(name) : nullptr;
}

std::wstring Text(const std::string& key)
{
    return g_GameApplication ? g_GameApplication->GetLocalization().GetText(key) : std::wstring();
}

// The two button classes have separate callback and event types, so each gets its own wrapper
// around the action. A null or any other widget is passed over, and a screen file may leave a
// button out.
void OnClick(CBaseWidget* button, std::function<void()> action)
{
    if (auto* image = dynamic_cast<CButtonWidget*>(button))
        image->SetCallback([action](CBaseWidget*, CButtonWidget_EventType event) {
            if (event == QEL::veltrum::ui::CButtonWidget_EventType_Click)
                action();
        });
    else if (auto* text = dynamic_cast<CTextButtonWidget*>(button))
        text->SetCallback([action](CBaseWidget*, CTextButtonWidget_EventType event) {
            if (event == QEL::veltrum::ui::CTextButtonWidget_EventType_Click)
                action();
        });
}

// Looks at immediate children only: a widget deeper down with the same tag, for instance inside an
// open window, is not taken for a title button.
CBaseWidget* DirectChild(CBaseWidget& parent, int tag)
{
    for (CBaseWidget* child : parent.GetChildren())
        if (child->GetTag() == tag)
            return child;
    // Children still waiting to be taken in count too, as the buttons are wired in the same call
    // that loads them.
    for (CBaseWidget* child : parent.GetPendingChildren())
        if (child->GetTag() == tag)
            return child;
    return nullptr;
}
} // namespace

CBaseWidget* CSceneTitle::Create(std::string gameType)
{
    auto* scene = new CSceneTitle(std::move(gameType));
    // Set before Init, so that code which Init runs and which asks for the title already finds
    // this one.
    g_TitleScene = scene;
    SetTitleScene(scene);
    scene->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(scene);
    return scene;
}

CSceneTitle* CSceneTitle::GetInstance() { return g_TitleScene; }

CSceneTitle::~CSceneTitle()
{
    // A new title may be created while the old one still exists; the old one's destructor must
    // then leave the newer registration alone.
    if (g_TitleScene == this)
    {
        g_TitleScene = nullptr;
        SetTitleScene(nullptr);
    }
}

void CSceneTitle::Init()
{
    m_PackToStart = -1;
    m_LevelToStart = -1;
    LoadFromXML(kScreenFile);
    ShowGameIdentity();

    m_Cover = GetChildByTag(kCoverTag, true);
    if (m_Cover)
    {
        // While it fades the scene manager's gate holds every key and click back, so that no window opens under
        // it and holds up its fade (it would stay, half black, behind that window).
        m_Cover->SetCatchTouch(true);
        // The callback stands behind the fade in the queue, so OnCoverGone opens its windows only
        // after the 0.3 seconds have passed.
        CActionQueue* opening = CActionQueue::Create();
        opening->AddAction(new QEL::veltrum::helpers::CHideAction(kCoverSeconds, m_Cover, 0, -1.0f));
        opening->AddAction(new QEL::veltrum::helpers::CCallbackAction([this] { OnCoverGone(); }));
        AddChild(opening);
    }
    else
        OnCoverGone();
    QEL::veltrum::managers::CScenesManager::GetInstance().SetSceneCover(m_Cover);

    // The selection windows enter this scene free of whatever held them before.
    for (CBaseWidget* window : {static_cast<CBaseWidget*>(CSelectLevelWindow::GetInstance()),
                                static_cast<CBaseWidget*>(CSelectPackWindow::GetInstance())})
        DetachFromParent(window);
    CSelectLevelWindow::GetInstance()->SetInGame(false);
    // It keeps the game for the level starts inside a game too, which follow this title.
    CSelectLevelWindow::GetInstance()->SetGameType(m_GameType);
    // The listener captures nothing and looks the title up when it is called: the players window
    // is shared and can outlive this scene, and a captured pointer would then dangle.
    CPlayersWindow::GetInstance()->SetPlayerNameListener([] {
        if (CSceneTitle* title = CSceneTitle::GetInstance())
            title->ShowPlayerName();
    });

    WireButtons();

    // The game's playlist gives way to the title music here; EnterGame does the reverse.
    CMusicPlaylist::GetInstance().StopAll();
    if (BankSound(kTitleMusic))
        g_GameApplication->GetSoundManager().Play(kTitleMusic);

    // Must be found before ShowPlayerName, which does nothing while the widget is null.
    m_PlayerName = dynamic_cast<CTextWidget*>(GetChildByTag(kPlayerNameTag, true));
    ShowPlayerName();
    // Takes the screen size and lays the widgets out now, without waiting for a render reset to do
    // it.
    CSceneTitle::OnRenderChange(RenderChangeType_AfterReset);
}

void CSceneTitle::ShowGameIdentity()
{
    // The configured value, or the program's own name as fallback, is a localization key and not
    // the text to show.
    if (auto* name = dynamic_cast<CTextWidget*>(GetChildByTag(kGameNameTag, true)))
        name->SetText(Text(GameOwnString(GameOwnKeys::kTitleName, kProgramName)));
    if (auto* picture = dynamic_cast<QEL::veltrum::ui::CImageWidget*>(GetChildByTag(kGamePictureTag, true)))
    {
        const std::string path = GameOwnString(GameOwnKeys::kTitlePicture, "");
        // Without a path the widget is hidden and no texture is asked for, so the screen file
        // needs no variant for games that have no picture.
        picture->SetVisible(!path.empty());
        if (!path.empty())
            picture->SetTexture(path);
    }
}

// The windows are fetched inside the callbacks, at the click, so no window pointer is kept between
// clicks.
void CSceneTitle::WireButtons()
{
    OnClick(DirectChild(*this, kPlayButton), [this] { OnPlayButton(); });
    OnClick(DirectChild(*this, kOptionsButton), [this] { OpenWindow(COptionsWindow::GetInstance()); });
    OnClick(DirectChild(*this, kPlayersButton), [this] { OpenWindow(CPlayersWindow::GetInstance()); });
    OnClick(DirectChild(*this, kTrophiesButton), [this] { OpenTrophies(); });
    OnClick(DirectChild(*this, kExitButton), [this] { OnExitButton(); });
}

void CSceneTitle::OpenTrophies()
{
    CTrophiesWindow* trophies = CTrophiesWindow::GetInstance();
    // The trophies window is shared, so it is told the game at each opening, before it shows.
    trophies->SetGameType(m_GameType);
    OpenWindow(trophies);
}

// The window becomes a child of the title before it is shown. Null or a widget that is no window
// is ignored.
void CSceneTitle::OpenWindow(CBaseWidget* window)
{
    auto* shown = dynamic_cast<QEL::veltrum::ui::CWindowWidget*>(window);
    if (!shown)
        return;
    AddChild(shown);
    shown->Show();
}

// Only the shared windows are set up again. The title's own widgets stay as they are, so a change
// in its own screen file shows with the next title scene.
void CSceneTitle::Restart()
{
    COptionsWindow::GetInstance()->Init();
    CSelectPackWindow::GetInstance()->Init();
    CSelectLevelWindow::GetInstance()->Init();
    CPlayersWindow::GetInstance()->Init();
    CAddPlayerWindow::GetInstance()->Init();
    CTrophiesWindow::GetInstance()->Init();
}

void CSceneTitle::OnRenderChange(RenderChangeType change)
{
    CBaseWidget::OnRenderChange(change);
    if (change != RenderChangeType_AfterReset || !g_GameApplication)
        return;
    // The size comes first, because the anchor layout places the children by it.
    SetSize(g_GameApplication->GetSystemInfo().GetScreenSize());
    ApplyAnchorLayout();
}

ReturnCodes CSceneTitle::Update(float dt) { return CBaseWidget::Update(dt); }

void CSceneTitle::ShowPlayerName()
{
    if (!m_PlayerName || !IsKnownGame(m_GameType) || !g_GameApplication)
        return;
    const QEL::CBasePlayer* player = g_GameApplication->GetPlayersManager().GetCurrentPlayer();
    if (!player)
        return;
    const std::wstring name = PlainPlayerName(player->GetName());
    // The text is set before the width is read, as the measurement is of the text that the widget
    // holds.
    m_PlayerName->SetText(name);
    // A long name shows smaller, so that it stays in its box.
    const float scale = PlayerNameScale(m_PlayerName->GetLineWidth(0, int(name.size())));
    // One factor for both axes keeps the letters' proportions.
    m_PlayerName->SetScale(QEL::Vector(scale, scale, 1.0f));
}

void CSceneTitle::OnCoverGone()
{
    // Clicks are let through before any window opens, so that the windows below can be used at
    // once.
    if (m_Cover)
        m_Cover->SetCatchTouch(false);
    AskForFirstProfile();
    ShowCorruptedProfileNotices();
    // The exchange hands the pack over and empties the field in one step. If pack 3 was asked for
    // during the fade, ShowLevelList gets 3 and the field is back at 0, so the list opens once.
    if (m_LevelListPack > 0)
        ShowLevelList(std::exchange(m_LevelListPack, 0));
}

bool CSceneTitle::AskForFirstProfile()
{
    // A first start, or the last profile deleted: the player list opens, and with it the add-player window.
    if (!g_GameApplication || g_GameApplication->GetPlayersManager().GetCreatedCount() > 0)
        return false;
    CPlayersWindow* list = CPlayersWindow::GetInstance();
    // A list already open in this scene is left alone; one that is hidden or sits under another
    // parent is brought here. The result is true either way, which stops the play button.
    if (!list->IsShown() || list->GetParent() != this)
        OpenWindow(list);
    return true;
}

void CSceneTitle::ShowCorruptedProfileNotices()
{
    ShowStartNotices(this, [this](CBaseWidget* window) { OpenWindow(window); });
}

void CSceneTitle::OnExitButton()
{
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    dialog->Setup(
        1,
        [] {
            if (g_GameApplication)
                g_GameApplication->Exit();
        },
        {});
    dialog->SetTextKeys("dialog_exit_title", "dialog_exit_text");
    // What a failed save did not keep is lost on leaving: the player hears of it before saying yes.
    if (g_GameApplication && g_GameApplication->GetPlayersManager().HasUnsavedChanges())
        dialog->SetTexts(Text("dialog_exit_title"), UnsavedExitText());
    AddChild(dialog);
    dialog->Show();
}

void CSceneTitle::OnPlayButton()
{
    // Nothing is played before a named player exists: a click that beats the first-start prompt brings it.
    if (AskForFirstProfile())
        return;
    // Only these two types lead on from the play button; with any other type the click does
    // nothing further.
    const std::string& type = m_GameType;
    if (type == "mahjong")
    {
        CGameModeWindow* modes = CGameModeWindow::GetInstance();
        modes->BringToFront();
        // The mode window's closing is what moves the player on to the pack list.
        modes->SetCloseCallback([this] { OpenPackSelection(); });
        OpenWindow(modes);
    }
    else if (type == "nonograms")
        OpenPackSelection();
}

void CSceneTitle::OpenPackSelection()
{
    CSelectPackWindow* packs = CSelectPackWindow::GetInstance();
    AddChild(packs);
    // Attached but not shown: the player sees the pack list first, and the level window is then
    // already in the scene.
    AddChild(CSelectLevelWindow::GetInstance());
    packs->BringToFront();
    packs->Show();
}

void CSceneTitle::OpenLevelList(int pack)
{
    // A window held up the cover's fade behind it, and the cover would keep every click: it waits for the fade.
    if (m_Cover && m_Cover->IsCatchTouch())
    {
        // OnCoverGone picks this up. A second request during the same fade replaces the first.
        m_LevelListPack = pack;
        return;
    }
    ShowLevelList(pack);
}

void CSceneTitle::ShowLevelList(int pack)
{
    CSelectLevelWindow* levels = CSelectLevelWindow::GetInstance();
    AddChild(CSelectPackWindow::GetInstance());
    AddChild(levels);
    // The title counts packs from 1 and the window from 0: pack 3 becomes index 2.
    levels->SetPack(pack - 1);
    levels->SetCurrentLevel(-1);
    levels->SetInGame(false);
    levels->BringToFront();
    levels->Show();
}

void CSceneTitle::StartLevel(int pack, int level)
{
    m_PackToStart = pack;
    m_LevelToStart = level;
    // The steps run in order: 0.3 seconds of cover, 0.1 seconds of pause, then StartGame, 0.4
    // seconds in all. Without a cover only the pause comes first.
    CActionQueue* queue = CActionQueue::Create();
    if (m_Cover)
    {
        // Nothing pressed on the way into the game acts on the title.
        m_Cover->SetCatchTouch(true);
        queue->AddAction(new QEL::veltrum::helpers::CShowAction(kCoverSeconds, m_Cover, 0, -1.0f));
    }
    queue->AddAction(new QEL::veltrum::helpers::CSleepAction(0.1f));
    queue->AddAction(new QEL::veltrum::helpers::CCallbackAction([this] { StartGame(); }));
    AddChild(queue);
}

void CSceneTitle::StartGame()
{
    CMahjongPlayer* profile = CurrentGameProfile();
    // The comics are skipped only for a known game whose profile has seen them. Without a profile
    // there is no such mark, so they play at each start.
    if (IsKnownGame(m_GameType) && profile && profile->GetFirstComicsShowed())
    {
        EnterGame();
        return;
    }
    // The cover stays as the comics' backdrop, but the comics take the clicks and keys that it held.
    if (m_Cover)
        m_Cover->SetCatchTouch(false);
    CComics* comics = CComics::Create();
    AddChild(comics);
    comics->BringToFront();
    comics->Load(GameOwnString(GameOwnKeys::kStartComics, kStartComics));
    comics->SetFinishCallback([this] { OnStartComicsFinished(); });
}

void CSceneTitle::OnStartComicsFinished()
{
    // The mark is set when the comics finish and not when they begin, so comics that were broken
    // off play again.
    if (IsKnownGame(m_GameType))
        if (CMahjongPlayer* profile = CurrentGameProfile())
            profile->SetFirstComicsShowed(true);
    EnterGame();
}

void CSceneTitle::EnterGame()
{
    if (BankSound(kTitleMusic))
        g_GameApplication->GetSoundManager().Stop(kTitleMusic);
    CMusicPlaylist::GetInstance().PlayRandom(-1);

    const std::string& type = m_GameType;
    const GameSceneStarter* starter = FindGameSceneStarter(type);
    if (!starter)
    {
        // This game's scene is not in the program: the player is not left behind the cover.
        QEL::ConsoleError("No " + (type.empty() ? std::string("game") : type) +
                          " scene to start the level in - back to the title");
        QEL::veltrum::managers::CScenesManager::GetInstance().SwitchScene("title");
        return;
    }
    const CMahjongPlayer* profile = CurrentGameProfile();
    // Relaxed applies to mahjong alone: a nonograms start passes false even if the profile's mode
    // is relaxed.
    const bool relaxed = type == "mahjong" && profile && profile->GetCurrentMode() == GameMode_Relaxed;
    // A starter that returns null leaves this scene in place, so the clicks held since StartLevel
    // are let through again.
    if (CBaseWidget* game = (*starter)(m_PackToStart, m_LevelToStart, relaxed))
        QEL::veltrum::managers::CScenesManager::GetInstance().SetScene(game);
    else if (m_Cover)
        m_Cover->SetCatchTouch(false);
}
