/*
 * Gives the controls small shared helpers for folder names, sounds, image lookup and per-pixel hit
 * tests.
 */
#include "ControlHelpers.h"

#include "CGameApplication.h"
#include "CImageWidget.h"

namespace QEL::veltrum::ui
{
std::string AsFolder(const std::string& folder)
{
    // "ui" becomes "ui/", "ui/" stays as it is, and an empty name becomes "/".
    if (!folder.empty() && folder.back() == '/')
        return folder;
    return folder + "/";
}

void PlayControlSound(const std::string& name)
{
    if (g_GameApplication)
        g_GameApplication->GetSoundManager().Play(name);
}

bool IsImageAvailable(const std::string& path, bool askAtlases)
{
    if (!g_GameApplication)
        return false;
    if (g_GameApplication->GetFileSystem().IsFileExists(path))
        return true;
    return askAtlases && g_GameApplication->GetTextureAtlases().FindEntry(path) != nullptr;
}

bool IsPointOnOpaquePixel(CImageWidget* image, const Vector& point)
{
    if (!image)
        return false;
    if (!image->IsAlphaHitTest())
    {
        // Built when the image isn't tested by alpha yet. The setting stays on, so later
        // IsPointInside calls on this image are affected too.
        image->BuildAlphaHitMask();
        image->SetAlphaHitTest(true);
    }
    return image->IsPointInside(point);
}
} // namespace QEL::veltrum::ui
