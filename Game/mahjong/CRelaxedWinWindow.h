#pragma once
// The win of a relaxed level: the board is empty, three stars, and the same three ways on as a normal win.

#include "CMahjongWinWindow.h"

class CRelaxedWinWindow : public CMahjongWinWindow
{
  public:
    static constexpr const char* kScreenFile = "xml/screens/mahjong/relaxed_win.xml";
    static constexpr const char* kOpenSound = "level_3";

    // The one instance, made on first use; Find: null when not made.
    static CRelaxedWinWindow* GetInstance();
    static CRelaxedWinWindow* Find();
    static CRelaxedWinWindow* Create();

    void Init() override;
};
