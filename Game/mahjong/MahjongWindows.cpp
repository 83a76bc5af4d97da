/*
 * Writes level numbers into the text widgets of the game's windows, and puts those windows and the
 * level list over the scene. The level comes in through MahjongLevelLinks, whose facts are asked
 * for at each call, so the texts follow the level linked at that moment. Widgets of the wrong kind
 * and null ones are passed over.
 */
#include "MahjongWindows.h"

#include "shell/LevelNumber.h"
#include "shell/windows/LevelStarting.h"
#include "shell/windows/ShellWindows.h"

#include "CButtonWidget.h"
#include "CGameApplication.h"
#include "CLocalization.h"
#include "CTextWidget.h"
#include "CWindowWidget.h"

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CTextWidget;
using QEL::veltrum::ui::CWindowWidget;

namespace
{
constexpr int kCaptionTag = 450;
constexpr const char* kTestLevelCaption = "mahjong_level_caption_test";

void SetFilled(CBaseWidget* widget, const std::wstring& text, const std::wstring& placeholder,
               const std::wstring& value)
{
    if (auto* label = dynamic_cast<CTextWidget*>(widget))
        label->SetText(QEL::veltrum::ui::ReplaceAll(text, placeholder, value, false));
}
} // namespace

void FillTextTemplate(CBaseWidget* text, const std::wstring& placeholder, const std::wstring& value)
{
    // Filling starts from the original text, not from the shown one, so the placeholder is still
    // there when a window is filled again.
    if (auto* label = dynamic_cast<CTextWidget*>(text))
        SetFilled(label, label->GetOriginalText(), placeholder, value);
}

void FillLocalisedTemplate(CBaseWidget* text, const std::string& key, const std::wstring& value)
{
    if (g_GameApplication)
        SetFilled(text, g_GameApplication->GetLocalization().GetText(key), L"%s", value);
}

void FillLevelCaption(CWindowWidget& window, const MahjongLevelLinks& links)
{
    auto* caption = dynamic_cast<CTextWidget*>(window.GetChildByTag(kCaptionTag, true));
    if (!caption || !links.IsLinked())
        return;
    const MahjongLevelFacts facts = links.Facts();
    const int pack = facts.pack, level = facts.level;
    // The editor's work has no pack and no number of its own.
    if (pack < 1 || level < 1)
    {
        if (g_GameApplication)
            caption->SetText(g_GameApplication->GetLocalization().GetText(kTestLevelCaption));
        return;
    }
    // This is another overload of the same name: it takes the template and returns the finished
    // text.
    caption->SetText(FillLevelCaption(caption->GetOriginalText(), pack, level));
}

void ShowOverScene(CWindowWidget* window, CBaseWidget* holder)
{
    if (!window)
        return;
    // Moved before it is raised, so that it is brought to the front among the holder's children.
    if (holder)
        MoveUnder(window, holder);
    window->BringToFront();
    window->Show();
}

void BringSelectionWindowsTo(const MahjongLevelLinks& level) { HoldSelectionWindowsUnder(level.windowsLayer); }

void ShowLevelListOf(const MahjongLevelLinks& level)
{
    if (!level.IsLinked())
        return;
    const MahjongLevelFacts facts = level.Facts();
    ShowLevelListInGame(facts.pack, facts.level);
}

void OnClickOf(CBaseWidget* widget, std::function<void()> action)
{
    // The button's callback keeps its own copy of the action, so whatever the action refers to
    // must live as long as the callback. The action must not be empty, as it is called unchecked.
    if (auto* button = dynamic_cast<QEL::veltrum::ui::CButtonWidget*>(widget))
        button->SetCallback([action = std::move(action)](CBaseWidget*, QEL::veltrum::ui::CButtonWidget_EventType type) {
            if (type == QEL::veltrum::ui::CButtonWidget_EventType_Click)
                action();
        });
}
