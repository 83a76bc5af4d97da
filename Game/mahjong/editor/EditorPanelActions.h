#pragma once
// What the editor's tool panel asks of the editor that holds it: the pickers it opens, the questions and
// messages it raises, and the save and load of the level its fields name. The panel knows the editor through
// this alone.

#include <string>

namespace QEL::veltrum::ui
{
class CWindowWidget;
}

constexpr const wchar_t* kEditorNoPackOrLevel = L"No input in pack or level.";

class IEditorPanelActions
{
  public:
    virtual ~IEditorPanelActions() = default;

    virtual QEL::veltrum::ui::CWindowWidget* TilePicker() const = 0;
    virtual QEL::veltrum::ui::CWindowWidget* MarkPicker() const = 0;
    virtual void ConfirmClear() = 0;
    // The "Error!" dialog with one button.
    virtual void ShowMessage(const std::wstring& text) = 0;
    // Saves the level once every tile of the grid pairs up, asking first when its file exists.
    virtual void SavePanelLevel(int pack, int level, int distance, int minSteps, int maxSteps) = 0;
    // Loads the level into the grid; asks first when the grid holds tiles.
    virtual void LoadPanelLevel(int pack, int level, bool gridHoldsTiles) = 0;
};
