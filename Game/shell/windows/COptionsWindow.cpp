/*
 * Ties the option widgets to the current profile in both directions. OnShow copies the profile's
 * values into the sliders, boxes and tile set rows; the handlers wired in Init write each change
 * back to the profile and apply it to the running program straight away. Most changes reach the
 * disk only when OnHidden saves, while a tile set choice is saved on the spot. The credits and the
 * low resolution message open as children of this window.
 */
#include "COptionsWindow.h"

#include "CConfirmWindow.h"
#include "CCreditsWindow.h"
#include "ShellWindows.h"

#include "shell/GameOwnFiles.h"
#include "shell/profiles/CMahjongPlayer.h"

#include "CButtonWidget.h"
#include "CGameApplication.h"
#include "CScenesManager.h"
#include "EngineUtils.h"

using QEL::CBasePlayer;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CBaseWidget_EventData;
using QEL::veltrum::ui::CBaseWidget_EventType;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CButtonWidget_EventType;
using QEL::veltrum::ui::CCheckboxWidget;
using QEL::veltrum::ui::CCheckboxWidget_EventType;
using QEL::veltrum::ui::CSliderWidget;
using QEL::veltrum::ui::CSliderWidget_EventType;
using QEL::veltrum::ui::CWindowWidget;
using QEL::veltrum::ui::ReturnCodes;

namespace
{
constexpr const char* kScreenFile = "xml/screens/common/options.xml";
constexpr const char* kVolumeSample = "button_click";
constexpr const char* kTileSetSample = "tile_select";
// Profile volumes run from 0 to 100, sliders and sound groups from 0 to 1.
constexpr float kVolumeScale = 100.0f;

CWindowWidget* g_OptionsWindow = nullptr;

// Null without an application as well as without a player. The handlers rely on this: once they
// have a player, they use g_GameApplication without a check of its own.
CBasePlayer* CurrentPlayer()
{
    return g_GameApplication ? g_GameApplication->GetPlayersManager().GetCurrentPlayer() : nullptr;
}

// Needs a running application, which both callers have made sure of by finding a player first. A
// sample that is not loaded is skipped.
void PlaySample(const std::string& name)
{
    QEL::CSoundManager& sounds = g_GameApplication->GetSoundManager();
    if (sounds.FindSound(name))
        sounds.Play(name);
}
} // namespace

COptionsWindow* COptionsWindow::GetInstance() { return GetShellWindow<COptionsWindow>(g_OptionsWindow); }

COptionsWindow* COptionsWindow::Create() { return MakeShellWindow<COptionsWindow>(); }

COptionsWindow::~COptionsWindow() = default;

void COptionsWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    // Each game its own rows: the tile sets are mahjong's.
    LoadFromXML(GameOwnString(GameOwnKeys::kOptionsScreen, kScreenFile));

    // Each widget is looked up separately and may be absent, because a game's own screen file can
    // leave rows out.
    if (auto* close = Find<CButtonWidget>(kCloseButton))
        close->SetCallback([this](CBaseWidget*, CButtonWidget_EventType event) {
            if (event == QEL::veltrum::ui::CButtonWidget_EventType_Click)
                Hide();
        });
    if (auto* credits = Find<CButtonWidget>(kCreditsButton))
        credits->SetCallback([this](CBaseWidget*, CButtonWidget_EventType event) {
            if (event == QEL::veltrum::ui::CButtonWidget_EventType_Click)
                OpenCredits();
        });
    if (auto* fullscreen = Find<CCheckboxWidget>(kFullscreenCheckbox))
        fullscreen->SetCallback([this](CBaseWidget*, CCheckboxWidget_EventType event) { OnFullscreenCheckbox(event); });
    if (auto* cursor = Find<CCheckboxWidget>(kCursorCheckbox))
        cursor->SetCallback([this](CBaseWidget*, CCheckboxWidget_EventType event) { OnCursorCheckbox(event); });
    // Both sliders share this wiring and differ only in the member function, which is copied into
    // the callback and called on this window.
    const auto wireSlider = [this](int tag, void (COptionsWindow::*handler)(CSliderWidget_EventType, float)) {
        auto* slider = Find<CSliderWidget>(tag);
        if (!slider)
            return;
        slider->SetEventCallback(
            [this, handler](CSliderWidget*, CSliderWidget_EventType event, float value) { (this->*handler)(event, value); });
        // Letting go of a knob is no button click: the sound slider plays its own sample, at the new volume.
        if (CButtonWidget* knob = slider->GetKnob())
            knob->SetSound("");
    };
    wireSlider(kMusicSlider, &COptionsWindow::OnMusicSlider);
    wireSlider(kSoundSlider, &COptionsWindow::OnSoundSlider);

    // The list holds plain pointers into the widget tree, so entries from an earlier load must go
    // before the new rows are added.
    m_TileSetRows.clear();
    if (CBaseWidget* rows = GetChildByTag(kTileSetRows, true))
        for (CBaseWidget* row : rows->GetChildren())
        {
            // A row's tag is the number of its tile set: it is compared with the profile's current
            // set and stored there when the row is chosen.
            row->SetCatchTouch(true);
            row->SetEventCallback([this](CBaseWidget* sender, CBaseWidget_EventType event, CBaseWidget_EventData) {
                return OnTileSetRowEvent(sender, event);
            });
            m_TileSetRows.push_back(row);
        }
}

void COptionsWindow::OnRenderChange(RenderChangeType change)
{
    // A switch made by the box itself already shows, in the look the pointer over it needs for the next click.
    if (change == RenderChangeType_AfterReset && g_GameApplication)
        if (auto* fullscreen = Find<CCheckboxWidget>(kFullscreenCheckbox);
            fullscreen && fullscreen->IsChecked() != g_GameApplication->IsFullscreen())
            ShowBoxState(kFullscreenCheckbox, g_GameApplication->IsFullscreen());
    CWindowWidget::OnRenderChange(change);
}

void COptionsWindow::OnShow()
{
    // A profile volume of 75 puts the slider at 0.75. Without a player the sliders and boxes stay
    // as they are, and only the rows below are refreshed.
    if (const CBasePlayer* player = CurrentPlayer())
    {
        if (auto* music = Find<CSliderWidget>(kMusicSlider))
            music->SetPercent(false, player->GetMusicVolume() / kVolumeScale);
        if (auto* sound = Find<CSliderWidget>(kSoundSlider))
            sound->SetPercent(false, player->GetSoundVolume() / kVolumeScale);
        ShowBoxState(kFullscreenCheckbox, player->IsFullscreen());
        ShowBoxState(kCursorCheckbox, player->IsCustomCursor());
    }
    UpdateTileSetRows();
}

void COptionsWindow::OnHidden()
{
    if (g_GameApplication)
        g_GameApplication->GetPlayersManager().SaveCurrent();
    if (CBaseWidget* parent = GetParent())
        parent->RemoveChild(this);
}

void COptionsWindow::OpenCredits()
{
    CCreditsWindow* credits = CCreditsWindow::GetInstance();
    AddChild(credits);
    credits->Show();
}

void COptionsWindow::OnFullscreenCheckbox(CCheckboxWidget_EventType event)
{
    CBasePlayer* player = CurrentPlayer();
    if (!player)
        return;
    switch (event)
    {
    case QEL::veltrum::ui::CCheckboxWidget_EventType_Checked:
        player->SetFullscreen(true);
        g_GameApplication->SetFullscreen(true);
        break;
    case QEL::veltrum::ui::CCheckboxWidget_EventType_Unchecked:
        // Checked before anything is changed: when no window size fits, both the profile and the
        // display stay in fullscreen.
        if (!g_GameApplication->GetOperatingSystem().HasFittingWindowSize())
        {
            RefuseWindowedMode();
            break;
        }
        player->SetFullscreen(false);
        g_GameApplication->SetFullscreen(false);
        break;
    default:
        // Any other event brings the display back in line with what the profile says.
        g_GameApplication->SetFullscreen(player->IsFullscreen());
        break;
    }
}

void COptionsWindow::ShowBoxState(int tag, bool checked)
{
    auto* box = Find<CCheckboxWidget>(tag);
    if (!box)
        return;
    box->SetCheckedLook(checked);
    // The look set is a resting one, which no click toggles: the box must see the pointer come in again, also
    // when it rests on the box now or rested there when the window last closed.
    box->SetHovered(false);
}

void COptionsWindow::RefuseWindowedMode()
{
    // The click has already cleared the box, so the tick is put back to match the mode that stays
    // in force.
    ShowBoxState(kFullscreenCheckbox, true);
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    // Nothing has to follow the message, so both functions are empty. The dialog is shared, and
    // this call also clears what its previous user left in it.
    dialog->Setup(0, {}, {});
    dialog->SetTextKeys("dialog_low_resolution_title", "dialog_low_resolution_text");
    AddChild(dialog);
    dialog->Show();
}

void COptionsWindow::OnCursorCheckbox(CCheckboxWidget_EventType event)
{
    CBasePlayer* player = CurrentPlayer();
    if (!player)
        return;
    if (event == QEL::veltrum::ui::CCheckboxWidget_EventType_Checked)
    {
        player->SetCustomCursor(true);
        QEL::HideSystemCursor();
    }
    else if (event == QEL::veltrum::ui::CCheckboxWidget_EventType_Unchecked)
    {
        player->SetCustomCursor(false);
        QEL::ShowSystemCursor();
    }
    // Runs after either change, so the drawn cursor is visible exactly when the profile asks for
    // it and the system cursor has been hidden.
    if (g_ScenesManager)
        if (CBaseWidget* cursor = g_ScenesManager->GetCursor())
            cursor->SetVisible(player->IsCustomCursor());
}

void COptionsWindow::OnMusicSlider(CSliderWidget_EventType event, float value)
{
    CBasePlayer* player = CurrentPlayer();
    if (event != QEL::veltrum::ui::CSliderWidget_EventType_ValueSet || !player)
        return;
    // The slider's 0.4 is stored as 40 in the profile, while the sound group takes 0.4 unscaled.
    player->SetMusicVolume(value * kVolumeScale);
    g_GameApplication->GetSoundManager().SetGroupVolume(value, "music");
}

void COptionsWindow::OnSoundSlider(CSliderWidget_EventType event, float value)
{
    CBasePlayer* player = CurrentPlayer();
    // Unlike the music, this waits until the knob is let go, so the sample sounds once for a
    // finished adjustment and not along the way.
    if (event != QEL::veltrum::ui::CSliderWidget_EventType_Released || !player)
        return;
    player->SetSoundVolume(value * kVolumeScale);
    // The group volume has to change before the sample plays, or the player would hear the old
    // setting.
    g_GameApplication->GetSoundManager().SetGroupVolume(value, "sounds");
    PlaySample(kVolumeSample);
}

int COptionsWindow::CurrentTileSet() const
{
    // Gives 0 when there is no player or the profile is not a mahjong one, so the row with tag 0,
    // if there is one, then shows as chosen.
    const auto* player = dynamic_cast<const CMahjongPlayer*>(CurrentPlayer());
    return player ? player->GetCurrentSet() : 0;
}

void COptionsWindow::SetRowAlpha(CBaseWidget* row, unsigned alpha)
{
    // Starts from the row's own colour so that only the alpha changes and any tint stays.
    QEL::Color color = row->GetOwnColor();
    color.SetA(alpha);
    row->SetColor(color, true);
}

void COptionsWindow::UpdateTileSetRows()
{
    const int current = CurrentTileSet();
    for (CBaseWidget* row : m_TileSetRows)
        SetRowAlpha(row, row->GetTag() == current ? kChosenRowAlpha : kOtherRowAlpha);
}

ReturnCodes COptionsWindow::OnTileSetRowEvent(CBaseWidget* row, CBaseWidget_EventType event)
{
    switch (event)
    {
    case QEL::veltrum::ui::CBaseWidget_EventType_MouseEnter:
        SetRowAlpha(row, kChosenRowAlpha);
        return QEL::veltrum::ui::ReturnCodes_Handled;
    case QEL::veltrum::ui::CBaseWidget_EventType_MouseLeave:
        // The chosen row keeps its alpha when the pointer leaves. With set 2 current, entering row
        // 1 lights it beside row 2, and leaving dims row 1 again; a release inside row 1 makes it
        // current, and row 2 dims instead.
        if (row->GetTag() != CurrentTileSet())
            SetRowAlpha(row, kOtherRowAlpha);
        return QEL::veltrum::ui::ReturnCodes_Handled;
    case QEL::veltrum::ui::CBaseWidget_EventType_MouseUpInside: {
        auto* player = dynamic_cast<CMahjongPlayer*>(CurrentPlayer());
        if (!player)
            return QEL::veltrum::ui::ReturnCodes_Handled;
        // The new set must be stored before UpdateTileSetRows, which reads the current set back
        // from the profile to decide which row is lit.
        player->SetCurrentSet(row->GetTag());
        g_GameApplication->GetPlayersManager().SaveCurrent();
        UpdateTileSetRows();
        PlaySample(kTileSetSample);
        return QEL::veltrum::ui::ReturnCodes_Handled;
    }
    default:
        return QEL::veltrum::ui::ReturnCodes_None;
    }
}
