/*
 * Gives the game scenes a usable screen size and a widget search that reports what it did not
 * find.
 */
#include "GameScreen.h"

#include "CBaseWidget.h"
#include "CGameApplication.h"
#include "ConsoleOutput.h"

QEL::Vector GameScreenSize()
{
    if (g_GameApplication)
    {
        const QEL::Vector screen = g_GameApplication->GetSystemInfo().GetScreenSize();
        // Both sides must be above zero: a screen of 0 x 768 gives the design size as well.
        if (screen.x > 0.0f && screen.y > 0.0f)
            return screen;
    }
    return QEL::Vector(1366.0f, 768.0f, 0.0f);
}

QEL::veltrum::ui::CBaseWidget* FindSceneWidget(QEL::veltrum::ui::CBaseWidget* parent, int tag, bool recursive,
                                               const std::string& scene, const char* what,
                                               const std::string& screenFile)
{
    QEL::veltrum::ui::CBaseWidget* found = parent ? parent->GetChildByTag(tag, recursive) : nullptr;
    // A null parent is reported in the same way as a missing tag.
    if (!found)
        QEL::ConsoleError(scene + ": no " + what + " (tag " + std::to_string(tag) + ") in " + screenFile);
    return found;
}
