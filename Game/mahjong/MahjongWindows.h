#pragma once
// What the mahjong scene's goal, win and pause windows share: their templates filled from the level handed to
// them, and the way each is put over the scene.

#include "MahjongLevelLinks.h"

#include "shell/windows/ShellWindows.h"

#include <functional>
#include <string>

namespace QEL::veltrum::ui
{
class CBaseWidget;
class CWindowWidget;
} // namespace QEL::veltrum::ui

// The text widget's loaded text with its first occurrence of the placeholder replaced; nothing when the widget
// is no text.
void FillTextTemplate(QEL::veltrum::ui::CBaseWidget* text, const std::wstring& placeholder, const std::wstring& value);
// The same from a localised template of that key in place of the loaded text.
void FillLocalisedTemplate(QEL::veltrum::ui::CBaseWidget* text, const std::string& key, const std::wstring& value);
// The level caption (tag 450): "%s" the level's pack, "%v" its number across packs, as the level list numbers it;
// the editor's test level (pack or level below 1) is named as such. Nothing while no level is linked.
void FillLevelCaption(QEL::veltrum::ui::CWindowWidget& window, const MahjongLevelLinks& level);
// Added to the holder (the scene's windows layer, or the scene), brought to the front and shown.
void ShowOverScene(QEL::veltrum::ui::CWindowWidget* window, QEL::veltrum::ui::CBaseWidget* holder);
// The level and pack selection windows under the level's windows layer, so that the level list and its back
// button work inside the game.
void BringSelectionWindowsTo(const MahjongLevelLinks& level);
// The level selection of the level's pack, on the page of the level, over the game.
void ShowLevelListOf(const MahjongLevelLinks& level);
// The action runs on each click of the widget when it is a button.
void OnClickOf(QEL::veltrum::ui::CBaseWidget* widget, std::function<void()> action);
