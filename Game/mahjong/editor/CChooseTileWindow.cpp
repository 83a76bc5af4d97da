/*
 * Turns a release on the face picker into a type or a suit for the editor's cursor.
 */
#include "CChooseTileWindow.h"

#include "EditorRules.h"

#include "CWidgetPool.h"

// Right of the panel, level with the preview that opens it.
CChooseTileWindow::CChooseTileWindow() : CEditorPickerWindow(kPicture, QEL::Vector(157.0f, 149.0f, 0.0f)) {}

CChooseTileWindow* CChooseTileWindow::Create()
{
    auto* window = new CChooseTileWindow();
    window->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(window);
    return window;
}

void CChooseTileWindow::Choose(bool onPicture, float dx, float dy)
{
    const EditorCursorHooks& hooks = CursorHooks();
    if (!hooks.setType || !hooks.setSuit)
        return;
    const int value = onPicture ? TilePickerValue(dx, dy) : 0;
    // Types and suits share one range of values: the base plus 2 means type 2, and anything up to
    // the base is a suit, with 0 for a blank.
    if (value > kTypePickerBase)
        hooks.setType(value - kTypePickerBase);
    else
        hooks.setSuit(value);
}
