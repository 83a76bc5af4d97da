#pragma once
// The start of a relaxed level: only its name, as relaxed play has no goals but the empty board.

#include "CWindowWidget.h"

class CRelaxedGoalsWindow : public QEL::veltrum::ui::CWindowWidget
{
  public:
    static constexpr const char* kScreenFile = "xml/screens/mahjong/relaxed_goals.xml";
    static constexpr int kCloseButton = 100;

    // The one instance, made on first use.
    static CRelaxedGoalsWindow* GetInstance();
    static CRelaxedGoalsWindow* Create();

    void Init() override;
    // The level caption from the running scene.
    void OnShow() override;
};
