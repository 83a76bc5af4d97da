#pragma once
// Asks for the mahjong play mode before a game: normal or relaxed. The choice is stored in the current profile
// and saved once the window has hidden; then the function the caller gave runs, once. The player must choose:
// Esc does not close it.

#include "CWindowWidget.h"

#include "shell/profiles/GameMode.h"

#include <functional>

class CGameModeWindow : public QEL::veltrum::ui::CWindowWidget
{
  public:
    static constexpr int kNormalButton = 100;
    static constexpr int kRelaxedButton = 101;

    // The one instance, made on first use.
    static CGameModeWindow* GetInstance();
    static CGameModeWindow* Create();

    ~CGameModeWindow() override;

    void Init() override;
    void OnHidden() override;

    virtual std::function<void()> GetCloseCallback() const { return m_CloseCallback; }
    virtual void SetCloseCallback(std::function<void()> callback) { m_CloseCallback = std::move(callback); }

    // The last choice; it stands until a button is pressed again.
    GameMode GetChosenMode() const { return m_ChosenMode; }

  private:
    void Choose(GameMode mode);

    std::function<void()> m_CloseCallback;
    GameMode m_ChosenMode = GameMode_Relaxed;
};
