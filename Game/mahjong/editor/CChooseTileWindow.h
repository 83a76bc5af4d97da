#pragma once
// The face picker: suits 1 to 42 of the editor's tile set in rows of nine, then the three tile types. A release
// off the picture makes the next tile blank.

#include "CEditorPickerWindow.h"

class CChooseTileWindow : public CEditorPickerWindow
{
  public:
    static constexpr const char* kPicture = "images/mahjong/editor/tile_choose_window.png";

    static CChooseTileWindow* Create();

  protected:
    CChooseTileWindow();
    void Choose(bool onPicture, float dx, float dy) override;
};
