#pragma once
// The window in which the player picks a pack: each pack with the stars earned in it out of those it can give,
// locked until the levels before it are completed, spread over pages. A click on an open pack hands over at
// once to the level selection window for that pack; the close button leaves the selection.

#include "CSelectionWindow.h"

class CSelectPackWindow : public CSelectionWindow
{
  public:
    static constexpr int kCloseButton = kFirstButton;
    // Tags of the parts of pack n: the picture of its open look, that of its locked look, its stars text.
    static constexpr int kFirstOpenPicture = 1;
    static constexpr int kFirstLockedPicture = 11;
    static constexpr int kFirstStarsText = 21;
    static constexpr int kMaxPacks = 10;

    // The one instance, made on first use.
    static CSelectPackWindow* GetInstance();
    // The instance when it has been made; null otherwise.
    static CSelectPackWindow* Find();
    static CSelectPackWindow* Create();

    // Builds the window from its screen file; may run again.
    void Init() override;
    // The stars and locks of the current profile; page 0 unless the show is instant.
    void OnShow() override;
    // Left for good (not for the level window, not inside a game): both selection windows leave their parents.
    void OnHidden() override;

  protected:
    void OnEntryClicked(int pack) override;
    void ShowEverythingOpen() override;
    std::wstring LockedEntryHint(int pack) const override;

  private:
    void ShowPack(int pack, bool open);
};
