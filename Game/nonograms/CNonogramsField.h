#pragma once
// The nonograms board: builds a level's grid of cells in the scene's field container from the level files, scales
// it to the screen, connects the scene's colour buttons, life icons and hint meter, turns the pointer into cell
// openings and carries out the rules of play (right and wrong openings, lives, hints, automatic marks, the win).

#include "NonogramsLevelFile.h"
#include "NonogramsRules.h"

#include "CBaseWidget.h"
#include "Color.h"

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

struct SCell
{
    int colorId = -1;
    int x = 0;
    int y = 0;
    bool opened = false;
    QEL::veltrum::ui::CImageWidget* picture = nullptr;
    // The darker edge of a picture colour that would not stand out from the grid by itself (a child of the
    // picture, shown and scaled with it); null for empty cells and for colours that stand out.
    QEL::veltrum::ui::CImageWidget* rim = nullptr;
    QEL::veltrum::ui::CImageWidget* lineMarker = nullptr;
    QEL::veltrum::ui::CImageWidget* cursor = nullptr;
    QEL::veltrum::ui::CImageWidget* wrongMark = nullptr;
    QEL::veltrum::ui::CImageWidget* emptyMark = nullptr;
    QEL::veltrum::ui::CImageWidget* tutorialMark = nullptr;
    QEL::veltrum::ui::CTextWidget* countLabel = nullptr;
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
    static constexpr int kHintMaximum = 10;
    static constexpr float kCellScale = 1.05f;

    static CNonogramsField* Create();

    void Init() override;
    QEL::veltrum::ui::ReturnCodes OnMouseMove(const QEL::Vector& pointer) override;
    QEL::veltrum::ui::ReturnCodes OnMouseDown(const QEL::Vector& pointer, int button) override;
    QEL::veltrum::ui::ReturnCodes OnMouseUp(const QEL::Vector& pointer, int button) override;

    virtual int GetTutorialOpenCount() const { return m_TutorialOpenCount; }
    virtual void SetTutorialOpenCount(int count) { m_TutorialOpenCount = count; }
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
    bool IsTutorialMode() const { return m_TutorialMode; }
    void SetTutorialMode(bool on) { m_TutorialMode = on; }
    bool GetTutorialExpectsColor() const { return m_TutorialExpectsColor; }
    void SetTutorialExpectsColor(bool color) { m_TutorialExpectsColor = color; }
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
    std::vector<std::vector<SCell>>& GetColumns() { return m_Columns; }
    SCell* GetCell(int x, int y);
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetLives() const { return m_Lives; }
    int GetErrors() const { return m_Errors; }
    int GetBackgroundColorId() const { return m_BackgroundColorId; }
    bool IsFinished() const { return m_Finished; }
    // More errors than lives: the level is lost and no cell opens any more.
    bool IsLost() const { return m_Errors > m_Lives; }
    int GetSelectedColor() const { return m_SelectedColor; }
    const std::vector<int>& GetLevelColors() const { return m_LevelColors; }
    int GetHintCharge() const { return m_HintCharge; }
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

  private:
    // A tagged widget of the current scene, or null with a console line.
    QEL::veltrum::ui::CBaseWidget* SceneWidget(int tag, const char* what);
    void CreateCells();
    // The picture's colours on its cells, each with the rim it needs on the grid.
    void PaintPicture(const NonogramsPicture& picture);
    int SelectedColorId() const;
    void PlaceFlyEmitter();
    // The grid's size and place and how far its clue numbers reach out of it, unscaled.
    FieldExtent ClueExtent() const;

    bool m_TutorialMode = false;
    bool m_TutorialExpectsColor = false;
    int m_TutorialOpenCount = 0;
    // Counts the ends of tutorial steps: a dragged line stops where the step it began in has ended.
    int m_TutorialStepsEnded = 0;
    bool m_HintHeld = false;
    QEL::veltrum::ui::CImageWidget* m_Container = nullptr;
    int m_Height = 0;
    int m_Width = 0;
    QEL::Vector m_CellBaseScale{kCellScale, kCellScale, kCellScale};
    std::vector<std::vector<SCell>> m_Columns;
    QEL::veltrum::ui::CImageWidget* m_RowCluePanel = nullptr;
    QEL::veltrum::ui::CImageWidget* m_ColumnCluePanel = nullptr;
    int m_Lives = 0;
    int m_BackgroundColorId = -1;
    CNonogramsNumbers* m_Numbers = nullptr;
    bool m_Finished = false;
    // The picture has a cell to find; a level without one can be neither played nor won.
    bool m_HasPicture = false;
    // The game-over dialog was asked for: a lost field reports once.
    bool m_GameOverReported = false;
    NonogramsGeometry m_Geometry;
    int m_SectionWidth = 0;
    int m_SectionHeight = 0;
    std::vector<QEL::Color> m_Palette;
    SCell* m_HoveredCell = nullptr;
    SCell* m_DragStart = nullptr;
    bool m_Dragging = false;
    std::vector<int> m_LevelColors;
    std::vector<QEL::veltrum::ui::CBaseWidget*> m_ColorHolders;
    std::vector<QEL::veltrum::ui::CButtonWidget*> m_ColorButtons;
    std::vector<QEL::Vector> m_HolderPositions;
    std::vector<QEL::Vector> m_HolderScales;
    int m_SelectedColor = 0;
    std::vector<QEL::veltrum::ui::CBaseWidget*> m_LifeIcons;
    int m_Errors = 0;
    QEL::veltrum::ui::CBaseWidget* m_HintMeterBack = nullptr;
    QEL::veltrum::ui::CImageWidget* m_HintMeterFill = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_HintButton = nullptr;
    int m_HintCharge = kHintMaximum;
    int m_HintChargeMaximum = kHintMaximum;
    QEL::veltrum::ui::CTextWidget* m_LevelNameText = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_WinPicture = nullptr;
    // Where the finished picture moves, clear of the banner.
    float m_WinY = 0.0f;
    QEL::veltrum::ui::CBaseWidget* m_WinBanner = nullptr;
    int m_LastReleasedButton = kLeftButton;
    QEL::veltrum::particles::CEmmiterWidget* m_FlyEmitter = nullptr;
};
