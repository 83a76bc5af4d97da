#pragma once
// The nonograms board, the widget that shows a level's play (CNonogramsPlayState) and turns the pointer into its
// moves. Its work is in three files: this class's own (set-up, pointer, highlights, colour choice),
// CNonogramsFieldLevel.cpp (building a level from its files: the cells in the scene's field container, the clue
// numbers, the scale, the colour buttons, life icons and hint meter connected) and CNonogramsFieldPlay.cpp (each
// move of the play with its effects: openings, errors, hints, automatic marks, the win, and the marks shown or
// hidden at once).

#include "CNonogramsPlayState.h"
#include "NonogramsLevelFile.h"
#include "NonogramsRules.h"

#include "CBaseWidget.h"
#include "Color.h"

#include <functional>
#include <vector>

namespace QEL::veltrum::ui
{
class CButtonWidget;
class CImageWidget;
class CTextWidget;
} // namespace QEL::veltrum::ui
namespace QEL::veltrum::particles
{
class CEmmiterWidget;
}

class CNonogramsNumbers;

// What the field tells the scene that hosts it, and the scene's tree, where the field finds the colour buttons,
// life icons, hint meter and win widgets by their tags. Handed in by the scene; a hook left empty does nothing.
struct NonogramsFieldHost
{
    QEL::veltrum::ui::CBaseWidget* screen = nullptr;
    std::function<void()> showWinWindow;
    std::function<void()> gameOver;
    // An opening that the lessons accepted.
    std::function<void()> tutorialOpening;
    std::function<void(int stars)> levelWon;
};

class CNonogramsField : public QEL::veltrum::ui::CBaseWidget
{
  public:
    static constexpr const char* kFlyEmitterFile = "xml/effects/nonograms_fly_emmiter.xml";
    static constexpr const char* kCountLabelTemplate = "xml/templates/nonogram_label.xml";
    static constexpr int kRowCluePanelTag = 0;
    static constexpr int kColumnCluePanelTag = 1;
    static constexpr int kHintButtonTag = 101;
    static constexpr int kFirstColorButtonTag = 110;
    static constexpr int kHintMeterBackTag = 204;
    static constexpr int kHintMeterFillTag = 205;
    static constexpr int kFirstColorHolderTag = 310;
    static constexpr int kFirstLifeIconTag = 400;
    static constexpr int kLifeIcons = 6;
    static constexpr int kLevelNameTag = 406;
    static constexpr int kWinPictureTag = 1234;
    static constexpr int kWinBannerTag = 1235;
    static constexpr int kColorSlots = 3;
    static constexpr int kHintMaximum = CNonogramsPlayState::kHintMaximum;
    static constexpr float kCellScale = 1.05f;

    static CNonogramsField* Create(NonogramsFieldHost host = {});

    void Init() override;
    QEL::veltrum::ui::ReturnCodes OnMouseMove(const QEL::Vector& pointer) override;
    QEL::veltrum::ui::ReturnCodes OnMouseDown(const QEL::Vector& pointer, int button) override;
    QEL::veltrum::ui::ReturnCodes OnMouseUp(const QEL::Vector& pointer, int button) override;

    virtual int GetTutorialOpenCount() const { return m_Play.GetTutorialOpenCount(); }
    virtual void SetTutorialOpenCount(int count) { m_Play.SetTutorialOpenCount(count); }
    virtual QEL::veltrum::ui::CImageWidget* GetRowCluePanel() const { return m_RowCluePanel; }
    virtual void SetRowCluePanel(QEL::veltrum::ui::CImageWidget* panel) { m_RowCluePanel = panel; }
    virtual QEL::veltrum::ui::CImageWidget* GetColumnCluePanel() const { return m_ColumnCluePanel; }
    virtual void SetColumnCluePanel(QEL::veltrum::ui::CImageWidget* panel) { m_ColumnCluePanel = panel; }
    virtual float GetCellWidth() const { return m_Geometry.cellWidth; }
    virtual void SetCellWidth(float width) { m_Geometry.cellWidth = width; }
    virtual float GetCellHeight() const { return m_Geometry.cellHeight; }
    virtual void SetCellHeight(float height) { m_Geometry.cellHeight = height; }
    virtual int GetFieldOffsetX() const { return m_Geometry.fieldOffsetX; }
    virtual void SetFieldOffsetX(int offset) { m_Geometry.fieldOffsetX = offset; }
    virtual int GetFieldOffsetY() const { return m_Geometry.fieldOffsetY; }
    virtual void SetFieldOffsetY(int offset) { m_Geometry.fieldOffsetY = offset; }
    virtual int GetSectionCount() const { return m_Geometry.sectionCount; }
    virtual void SetSectionCount(int count) { m_Geometry.sectionCount = count; }
    virtual int GetSectionWidth() const { return m_SectionWidth; }
    virtual void SetSectionWidth(int width) { m_SectionWidth = width; }
    virtual int GetSectionHeight() const { return m_SectionHeight; }
    virtual void SetSectionHeight(int height) { m_SectionHeight = height; }
    virtual int GetSectionOffsetX() const { return m_Geometry.sectionOffsetX; }
    virtual void SetSectionOffsetX(int offset) { m_Geometry.sectionOffsetX = offset; }
    virtual int GetSectionOffsetY() const { return m_Geometry.sectionOffsetY; }
    virtual void SetSectionOffsetY(int offset) { m_Geometry.sectionOffsetY = offset; }

    // Builds the level of the files in the container; once per field. False when the level file could not be
    // read, its grid is not one the game plays or no cell of its picture is left: the field then takes no input.
    bool LoadLevel(int pack, int level, QEL::veltrum::ui::CImageWidget* container);
    // Whether the colour slot has a swatch: a level colour that the palette has.
    bool IsColorOffered(int slot) const;
    // Builds a level already read (pack and level name its texts and its place in the profile). False, with a
    // console line, when no cell of its picture is left: nothing to find, nothing to win.
    bool BuildLevel(const NonogramsLevel& file, const NonogramsBalance& balance, int pack, int level,
                    QEL::veltrum::ui::CImageWidget* container);

    // A colour slot by its index, or (byColorId) by the palette index it holds; a value naming no slot is ignored.
    void SelectColor(int value, bool byColorId);
    void ShowCrossHair(SCell* hovered);
    void HideHighlights();
    void HideCountLabels();
    void ShowLineCount(const DragLine& line);

    // The rules of play: automatic openings (hint, developer key) never count errors.
    void OpenCell(SCell* cell, bool automatic, float delay);
    void OpenLine(const DragLine& line);
    void AddError();
    void CheckGameOver();
    void AutoMarkCompletedLines();
    void AdvanceHintMeter();
    void UseHint();
    void CheckWin();
    void OpenAllCells();

    // The tutorial's hold on the board: in tutorial mode only cells showing their tutorial mark open, and only as
    // the step wants them (coloured in their colour with the left button, empty with the right).
    bool IsTutorialMode() const { return m_Play.IsTutorialMode(); }
    void SetTutorialMode(bool on) { m_Play.SetTutorialMode(on); }
    bool GetTutorialExpectsColor() const { return m_Play.GetTutorialExpectsColor(); }
    void SetTutorialExpectsColor(bool color) { m_Play.SetTutorialExpectsColor(color); }
    // Every tutorial mark hidden, tutorial mode off, no highlight.
    void EndTutorialCells();
    // While held, the hint button takes no input even with a full meter; let go, it takes it again with one.
    void HoldHint(bool held);
    // A full meter and no lesson holding it.
    bool HintTakesInput() const;
    bool IsHintHeld() const { return m_HintHeld; }
    QEL::veltrum::ui::CBaseWidget* GetHintButton() const { return m_HintButton; }

    const NonogramsGeometry& GetGeometry() const { return m_Geometry; }
    const std::vector<QEL::Color>& GetPalette() const { return m_Palette; }
    // The play shown: its cells, lives, hint meter, win and loss.
    CNonogramsPlayState& GetPlay() { return m_Play; }
    std::vector<std::vector<SCell>>& GetColumns() { return m_Play.GetColumns(); }
    SCell* GetCell(int x, int y) { return m_Play.GetCell(x, y); }
    int GetWidth() const { return m_Play.GetWidth(); }
    int GetHeight() const { return m_Play.GetHeight(); }
    int GetLives() const { return m_Play.GetLives(); }
    int GetErrors() const { return m_Play.GetErrors(); }
    int GetBackgroundColorId() const { return m_BackgroundColorId; }
    bool IsFinished() const { return m_Play.IsFinished(); }
    // More errors than lives: the level is lost and no cell opens any more.
    bool IsLost() const { return m_Play.IsLost(); }
    int GetSelectedColor() const { return m_Play.GetSelectedColor(); }
    const std::vector<int>& GetLevelColors() const { return m_Play.GetLevelColors(); }
    int GetHintCharge() const { return m_Play.GetHintCharge(); }
    SCell* GetHoveredCell() const { return m_HoveredCell; }
    CNonogramsNumbers* GetNumbers() const { return m_Numbers; }
    // The clue numbers of the columns and the rows together.
    int GetClueCount() const;
    QEL::veltrum::ui::CImageWidget* GetContainer() const { return m_Container; }
    QEL::veltrum::particles::CEmmiterWidget* GetFlyEmitter() const { return m_FlyEmitter; }
    const std::vector<QEL::veltrum::ui::CButtonWidget*>& GetColorButtons() const { return m_ColorButtons; }
    const std::vector<QEL::veltrum::ui::CBaseWidget*>& GetColorHolders() const { return m_ColorHolders; }
    const std::vector<QEL::veltrum::ui::CBaseWidget*>& GetLifeIcons() const { return m_LifeIcons; }
    // The cell under a point in screen space, or null.
    SCell* CellAt(const QEL::Vector& pointer);

    // A widget shown or hidden at once, at that opacity when shown.
    static void ShowAtOnce(QEL::veltrum::ui::CBaseWidget* widget, bool visible, float opacity = 255.0f);

  private:
    static void PlaySound(const std::string& name);
    // A tagged widget of the current scene, or null with a console line.
    QEL::veltrum::ui::CBaseWidget* SceneWidget(int tag, const char* what);

    // The steps of building a level (CNonogramsFieldLevel.cpp), in their order.
    void PrepareContainer(QEL::veltrum::ui::CImageWidget* container);
    void CreateCells();
    // The picture's colours on its cells, each with the rim it needs on the grid.
    void PaintPicture(const NonogramsPicture& picture);
    // The container's texture shows one block of five cells, repeated once per whole block.
    void SizeContainerToBlocks();
    void CreateNumbers();
    // The grid scaled and placed between the scene's buttons, with the level's name and the win's figures.
    void PlaceOnScreen(int pack, int level);
    void ConnectColorSlots();
    void ConnectLives();
    void ConnectHint();
    // The grid's size and place and how far its clue numbers reach out of it, unscaled.
    FieldExtent ClueExtent() const;

    // The effects of the play's moves (CNonogramsFieldPlay.cpp).
    void ShowOpening(SCell& cell, const SOpening& opening, float delay);
    void ShowLifeLost(int errorIndex);
    void ShowHintMeter(bool justFull);
    void ShowMarkedLines(const std::vector<SCell*>& marked);
    void ShowWin();
    void RecordStars();
    void PlaceFlyEmitter();

    NonogramsFieldHost m_Host;
    CNonogramsPlayState m_Play;
    // The level shown, its place in the profile.
    int m_Pack = 0;
    int m_Level = 0;
    // Counts the ends of tutorial steps: a dragged line stops where the step it began in has ended.
    int m_TutorialStepsEnded = 0;
    bool m_HintHeld = false;
    QEL::veltrum::ui::CImageWidget* m_Container = nullptr;
    QEL::Vector m_CellBaseScale{kCellScale, kCellScale, kCellScale};
    QEL::veltrum::ui::CImageWidget* m_RowCluePanel = nullptr;
    QEL::veltrum::ui::CImageWidget* m_ColumnCluePanel = nullptr;
    int m_BackgroundColorId = -1;
    CNonogramsNumbers* m_Numbers = nullptr;
    NonogramsGeometry m_Geometry;
    int m_SectionWidth = 0;
    int m_SectionHeight = 0;
    std::vector<QEL::Color> m_Palette;
    SCell* m_HoveredCell = nullptr;
    SCell* m_DragStart = nullptr;
    bool m_Dragging = false;
    std::vector<QEL::veltrum::ui::CBaseWidget*> m_ColorHolders;
    std::vector<QEL::veltrum::ui::CButtonWidget*> m_ColorButtons;
    std::vector<QEL::Vector> m_HolderPositions;
    std::vector<QEL::Vector> m_HolderScales;
    std::vector<QEL::veltrum::ui::CBaseWidget*> m_LifeIcons;
    QEL::veltrum::ui::CBaseWidget* m_HintMeterBack = nullptr;
    QEL::veltrum::ui::CImageWidget* m_HintMeterFill = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_HintButton = nullptr;
    QEL::veltrum::ui::CTextWidget* m_LevelNameText = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_WinPicture = nullptr;
    // Where the finished picture moves, clear of the banner.
    float m_WinY = 0.0f;
    QEL::veltrum::ui::CBaseWidget* m_WinBanner = nullptr;
    int m_LastReleasedButton = kLeftButton;
    QEL::veltrum::particles::CEmmiterWidget* m_FlyEmitter = nullptr;
};
