#pragma once
// What a game profile asks of the program around it: the application (configuration, resource cache, texts,
// profile manager) and the trophy notice window. The start-up fills it in.

#include <functional>
#include <string>

namespace QEL
{
class CGameApplication;
}

struct GameProfileServices
{
    QEL::CGameApplication& application;
    // True while the trophy notice window is shown. Unset: never shown.
    std::function<bool()> isTrophyNoticeShown;
    // Fills the trophy notice window with the trophy and shows it above every scene.
    std::function<void(const std::string& trophyId)> showTrophyNotice;
};
