#pragma once
// What the editor's tool panel fires at the editor that holds it: the pickers it opens, the questions and
// messages it raises, and the save and load of the level its fields name. The editor hands them in; the panel
// knows nothing of the editor beyond them.

#include <functional>
#include <string>

constexpr const wchar_t* kEditorNoPackOrLevel = L"No input in pack or level.";

struct EditorPanelActions
{
    std::function<void()> showTilePicker;
    std::function<void()> showMarkPicker;
    std::function<void()> confirmClear;
    // The "Error!" dialog with one button.
    std::function<void(const std::wstring& text)> showMessage;
    // Saves the level once every tile of the grid pairs up, asking first when its file exists.
    std::function<void(int pack, int level, int distance, int minSteps, int maxSteps)> saveLevel;
    // Loads the level into the grid; asks first when the grid holds tiles.
    std::function<void(int pack, int level, bool gridHoldsTiles)> loadLevel;
};
