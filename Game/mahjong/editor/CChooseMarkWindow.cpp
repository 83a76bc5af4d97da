#include "CChooseMarkWindow.h"

#include "EditorRules.h"

#include "CWidgetPool.h"

// Right of the panel, level with the mark area that opens it.
CChooseMarkWindow::CChooseMarkWindow() : CEditorPickerWindow(kPicture, QEL::Vector(157.0f, 204.0f, 0.0f)) {}

CChooseMarkWindow* CChooseMarkWindow::Create()
{
    auto* window = new CChooseMarkWindow();
    window->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(window);
    return window;
}

void CChooseMarkWindow::Choose(bool onPicture, float dx, float dy)
{
    if (onPicture && CursorHooks().setSuit)
        CursorHooks().setSuit(MarkPickerValue(dx, dy));
}
