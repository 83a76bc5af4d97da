#pragma once
// The mark picker: the six mark tiles, 44 45 46 over 47 48 49. A release off the picture chooses nothing.

#include "CEditorPickerWindow.h"

class CChooseMarkWindow : public CEditorPickerWindow
{
  public:
    static constexpr const char* kPicture = "images/mahjong/editor/mark_choose_window.png";

    static CChooseMarkWindow* Create();

  protected:
    CChooseMarkWindow();
    void Choose(bool onPicture, float dx, float dy) override;
};
