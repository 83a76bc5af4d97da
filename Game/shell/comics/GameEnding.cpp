/*
 * Puts the two closing steps of a game on a scene, each taking a callback through which the caller
 * chains what follows.
 */
#include "GameEnding.h"

#include "CComics.h"

#include "shell/GameOwnFiles.h"
#include "shell/windows/CCreditsWindow.h"
#include "shell/windows/ShellWindows.h"

CComics* ShowFinalComics(QEL::veltrum::ui::CBaseWidget* scene, std::function<void()> finished)
{
    CComics* comics = CComics::Create();
    // Loaded before AddChild, so that joining the scene finds a fade target and starts the
    // entrance.
    comics->Load(GameOwnString(GameOwnKeys::kFinalComics, kFinalComicsFile));
    comics->SetFinishCallback(std::move(finished));
    scene->AddChild(comics);
    comics->BringToFront();
    return comics;
}

void ShowCreditsThen(QEL::veltrum::ui::CBaseWidget* scene, std::function<void()> closed)
{
    CCreditsWindow* credits = CCreditsWindow::GetInstance();
    MoveUnder(credits, scene);
    credits->SetCloseCallback(std::move(closed));
    credits->Show();
    credits->BringToFront();
}
