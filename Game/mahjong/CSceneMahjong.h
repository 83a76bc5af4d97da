#pragma once
// The mahjong scene, one per level: its screen, the board with the tiles of the level file laid out in their
// floors and dealt so that they can be cleared, the free rule that shades blocked tiles, the play (pairs, steps,
// gold, shuffle, hint, dead ends, the win and its stars), the level changes through the overlay fade, and
// drag-panning of an enlarged board.

#include "CGameTile.h"
#include "CHintMarker.h"
#include "CPathBuilder.h"
#include "CTilesAnimator.h"
#include "CTutorialHelper.h"
#include "MahjongBoard.h"
#include "MahjongLevelFile.h"
#include "MahjongLevelLinks.h"

#include "CBaseWidget.h"
#include "CConfig.h"

#include <memory>
#include <string>
#include <vector>

namespace QEL::veltrum::ui
{
class CActionQueue;
class CButtonWidget;
class CImageWidget;
class CTextWidget;
} // namespace QEL::veltrum::ui

class CSceneMahjong;
// The current mahjong scene: the newest one made, until it goes. Its parts are handed what they need of it.
extern CSceneMahjong* g_SceneMahjong;

class CSceneMahjong : public QEL::veltrum::ui::CBaseWidget
{
  public:
    static constexpr const char* kScreenFile = "xml/screens/mahjong/mahjong.xml";
    static constexpr int kPauseButtonTag = 100;
    static constexpr int kShuffleButtonTag = 101;
    static constexpr int kDarkenButtonTag = 102;
    static constexpr int kBackgroundTag = 200;
    static constexpr int kOverlayTag = 201;
    static constexpr int kStepCounterTag = 202;
    static constexpr int kGoldCounterTag = 203;
    static constexpr int kShuffleFrameTag = 204;
    static constexpr int kChargeBarTag = 205;
    static constexpr int kTutorialPanelTag = 206;
    static constexpr int kDarkenArrowTag = 210;
    static constexpr int kShuffleArrowTag = 211;
    static constexpr int kTextChildTag = 1;
    static constexpr int kTilesContainerTag = 300;
    static constexpr int kWindowsLayerTag = 301;
    static constexpr int kPauseLayerTag = 302;
    static constexpr int kEffectsLayerTag = 303;
    static constexpr int kHintMarkerLayer = 9999998;
    static constexpr int kFlyingTileLayer = 9999999;
    static constexpr int kShuffleNeed = 10;
    static constexpr float kHintDelay = 10.0f;
    // Developer keys (with `cheats` on): U wins the level with three stars, S shuffles for free.
    static constexpr int kWinKey = 85;
    static constexpr int kShuffleKey = 83;
    static constexpr int kEscapeKey = 27;
    static constexpr int kPauseWindowLayer = 999999;
    static constexpr float kTutorialFade = 0.35f;
    // How far the pointer moves from the press before an enlarged board follows it.
    static constexpr float kDragThreshold = 30.0f;
    // The laid-out tiles sit this much below the container's exact middle.
    static constexpr float kLayoutDrop = 20.0f;

    static QEL::veltrum::ui::CBaseWidget* Create();

    // Another screen file serves tests of a screen that lacks some widgets.
    explicit CSceneMahjong(std::string screenFile = kScreenFile);
    ~CSceneMahjong() override;

    void Init() override;
    void Restart() override;
    void OnRenderChange(RenderChangeType change) override;
    void OnFocusChange(FocusChangeType change) override;
    QEL::veltrum::ui::ReturnCodes OnMouseMove(const QEL::Vector& pointer) override;
    QEL::veltrum::ui::ReturnCodes OnMouseDown(const QEL::Vector& pointer, int button) override;
    QEL::veltrum::ui::ReturnCodes OnMouseUp(const QEL::Vector& pointer, int button) override;
    QEL::veltrum::ui::ReturnCodes OnKeyUp(int key) override;
    QEL::veltrum::ui::ReturnCodes Update(float dt) override;

    virtual bool IsRelaxed() const { return m_Relaxed; }
    virtual void SetRelaxed(bool relaxed) { m_Relaxed = relaxed; }
    virtual bool IsDarkenBlocked() const { return m_DarkenBlocked; }
    virtual void SetDarkenBlocked(bool darken) { m_DarkenBlocked = darken; }
    virtual bool IsShuffleRunning() const { return m_ShuffleRunning; }
    virtual void SetShuffleRunning(bool running) { m_ShuffleRunning = running; }
    virtual CGameTile* GetHoveredTile() const { return m_HoveredTile; }
    virtual void SetHoveredTile(CGameTile* tile) { m_HoveredTile = tile; }
    virtual int GetPack() const { return m_Pack; }
    virtual void SetPack(int pack) { m_Pack = pack; }
    virtual int GetLevel() const { return m_Level; }
    virtual void SetLevel(int level) { m_Level = level; }
    virtual QEL::veltrum::ui::CBaseWidget* GetTilesContainer() const { return m_TilesContainer; }
    virtual void SetTilesContainer(QEL::veltrum::ui::CBaseWidget* container) { m_TilesContainer = container; }
    // Where the tile animations run.
    QEL::veltrum::ui::CBaseWidget* GetEffectsLayer() const { return m_EffectsLayer; }

    // Builds the level of the file on this scene: board, tiles, layout, free states.
    void LoadLevel(int pack, int level, bool relaxed);
    // The same from the level's data already read.
    void LoadLevel(int pack, int level, bool relaxed, const MahjongLevel& file);
    // The editor's test play: levels are read as the editor wrote them on the disk, also by the scenes that follow
    // this one (a restart, the next level).
    void SetReadsWrittenLevels(bool written) { m_ReadsWrittenLevels = written; }
    bool ReadsWrittenLevels() const { return m_ReadsWrittenLevels; }
    // A line of the log on this level: "Mahjong level <pack>-<level>" and the text.
    void TraceLevel(const std::string& text) const;
    // The level's file gave no playable level (none, damaged, an odd number of tiles): the player is told so and
    // goes back to the level list.
    bool IsUnplayable() const { return m_Unplayable; }
    // The overlay fades in; then the next update builds a new scene for that level.
    void StartLevel(int pack, int level);
    // A tile at that cell, numbered index; null, with a console line, for a cell off the board.
    CGameTile* AddTile(const LevelTile& tile, int index, int tileSet);
    // The tiles centred in the container, kLayoutDrop lower than its middle.
    void LayoutTiles(int minColumn, int maxColumn, int minRow, int maxRow);
    // Blocked and free for every tile in play, with the shadows (unless quiet) and the pan limits.
    void UpdateFreeStates(bool darken, bool quiet);
    // The tile lying at that cell of the board, or null (also for a removed tile's old cell).
    CGameTile* GetTileAt(int column, int row, int floor) const;
    QEL::Vector CellToPosition(int column, int row, int floor) const;

    // A free tile's click selects it, or takes it with the selected tile when they pair; a release that no tile
    // took clears the selection (null).
    void SelectTile(CGameTile* tile);
    // The pair leaves the board; once its flight ends the scene decides how the level goes on.
    void RemovePair(CGameTile* first, CGameTile* second);
    // After a removal: the win, or play on, or the shuffle or dead-end dialog. Once the level is won, nothing.
    void DecideAfterRemoval(bool forceWin);
    // Won when no gold tile (relaxed: no tile) is left: the stars are kept and recorded.
    bool CheckWin();
    // The shuffle charge grows by one pair: the bar, or the button once charged.
    void UpdateShuffleCharge();
    // The tiles gather, are dealt again and spread back; the charge empties.
    void Shuffle();
    // The tiles in play dealt by the deal builder; keepSuits: faces already set stay.
    void RebuildDeal(bool keepSuits);
    // The current profile's tile set, when it changed, on every tile in play.
    void ApplyTileSet();
    void SwapTileSet();
    void ShowNormalWin();
    void RestartLevel();
    void GoToTitle();
    // The next level of the pack, or level 1 of the next pack.
    void NextLevel();
    void ShowFinalCredits();
    // A level chosen in the level list during play: the win windows go, the level starts.
    void StartChosenLevel(int pack, int level);
    // A blocked tile's click.
    void ShakeTile(CGameTile* tile);
    // The pause window over the game (Esc, the pause button, focus lost), when the play is live and the scene
    // manager's gate lets a window open: never twice, never under the overlay's black nor over another window.
    void ShowPause();
    // A level in play: not won, not past the last level, the current scene, and no window open or opening.
    bool IsPlayLive() const;
    // The accepted offer: the panel fades in and the lessons begin.
    void StartTutorial();
    // The tutorial runs on this level (the first of the first pack).
    bool IsTutorialRunning() const;
    CTutorialHelper& GetTutorial() { return m_Tutorial; }
    // The lessons' hold on the buttons: a disabled button shows its disabled look and ignores clicks.
    void EnableButtons(bool darken, bool shuffle);
    void ShowDarkenArrow(bool shown);
    void ShowShuffleArrow(bool shown);
    void HideTutorialPanel();
    void SetTutorialText(const std::wstring& text);
    void ToggleDarken();
    // The steps against the targets, with the counter picture of the stars a win would earn now.
    void UpdateStepCounter();
    // Gold tiles removed of the level's total.
    void UpdateGoldCounter();

    const std::vector<CGameTile*>& GetTiles() const { return m_Tiles; }
    const MahjongBoard& GetBoard() const { return m_Board; }
    MahjongBoard& GetBoard() { return m_Board; }
    const CellGeometry& GetCellGeometry() const { return m_Geometry; }
    CHintMarker* GetHintMarker() const { return m_HintMarker; }
    QEL::veltrum::ui::CBaseWidget* GetOverlay() const { return m_Overlay; }
    QEL::veltrum::ui::CImageWidget* GetBackground() const { return m_Background; }
    const QEL::CConfig& GetSceneConfig() const { return m_SceneConfig; }
    int GetTileSet() const { return m_TileSet; }
    int GetHighestFloor() const { return m_HighestFloor; }
    int GetSelected() const { return m_Selected; }
    int GetGoldTotal() const { return m_GoldTotal; }
    int GetMinStepTask() const { return m_MinStepTask; }
    int GetMaxStepTask() const { return m_MaxStepTask; }
    float GetDistance() const { return m_Distance; }
    QEL::Vector GetLayoutCentre() const { return m_LayoutCentre; }
    bool IsLoadRequested() const { return m_LoadRequest; }
    bool IsTitleRequested() const { return m_TitleRequest; }
    bool IsFinished() const { return m_Finished; }
    int GetSteps() const { return m_Steps; }
    int GetStars() const { return m_Stars; }
    int GetGoldRemoved() const { return m_GoldRemoved; }
    int GetShuffleCharge() const { return m_ShuffleCharge; }
    int GetShuffleNeed() const { return m_ShuffleNeed; }
    float GetHintTimer() const { return m_HintTimer; }
    // The idle time before the hint shows a pair (kHintDelay after Init).
    void SetHintDelay(float seconds) { m_HintDelay = seconds; }
    QEL::veltrum::ui::CBaseWidget* GetWindowsLayer() const { return m_WindowsLayer; }
    QEL::veltrum::ui::CBaseWidget* GetShuffleButton() const { return m_ShuffleButton; }
    QEL::veltrum::ui::CBaseWidget* GetDarkenButton() const { return m_DarkenButton; }
    QEL::veltrum::ui::CBaseWidget* GetPauseButton() const { return m_PauseButton; }
    QEL::veltrum::ui::CBaseWidget* GetTutorialPanel() const { return m_TutorialPanel; }
    QEL::veltrum::ui::CTextWidget* GetTutorialText() const;
    QEL::veltrum::ui::CBaseWidget* GetDarkenArrow() const { return m_DarkenArrow; }
    QEL::veltrum::ui::CBaseWidget* GetShuffleArrow() const { return m_ShuffleArrow; }
    QEL::veltrum::ui::CBaseWidget* GetShuffleChargeBar() const { return m_ShuffleChargeBar; }
    QEL::veltrum::ui::CTextWidget* GetStepCounterText() const { return m_StepCounterText; }
    QEL::veltrum::ui::CBaseWidget* GetStepCounterImage() const { return m_StepCounterImage; }
    QEL::veltrum::ui::CTextWidget* GetGoldCounterText() const { return m_GoldCounterText; }
    // The tiles as the deal builder sees them, by index.
    std::vector<DealTile> MakeDealTiles() const;
    bool IsDragging() const { return m_Dragging; }
    // Minimum x, minimum y, maximum x, maximum y of the container's position while panning.
    void GetPanLimits(float& minX, float& minY, float& maxX, float& maxY) const;

  private:
    // The tagged widget, or null with one console line naming what is missing.
    QEL::veltrum::ui::CBaseWidget* FindTagged(QEL::veltrum::ui::CBaseWidget* parent, int tag, bool recursive,
                                             const char* what);
    void TakeScreenSize();
    // The steps of Init.
    void ReadCellGeometry();
    void ResetLevelState();
    void FindTilesContainer();
    void FindOverlayAndLesson();
    void StartOverlayFade();
    void FindButtonsAndCounters();
    void TakeOverWindows();
    // The steps of LoadLevel: the columns and rows the laid tiles span.
    struct TileBounds
    {
        int minColumn;
        int maxColumn;
        int minRow;
        int maxRow;
    };
    void ClearBoard();
    void RefuseUnplayableLevel(const std::string& reason);
    TileBounds LayTiles(const MahjongLevel& file);
    void AddHintMarker();
    void HideRelaxedCounters();
    // The tiles in play at their places at once (a level loaded again on a scene that has shown its tiles).
    void ShowTilesInPlace();
    void OnShuffleButton();
    void ShowGoals();
    // The message of an unplayable level, whose only button leads back to the level list.
    void ShowUnplayableLevel();
    void BackToLevelList();
    // An arrow fades in or out over kTutorialFade seconds.
    void FadeArrow(QEL::veltrum::ui::CBaseWidget* arrow, bool shown);
    bool IsTutorialLevel() const { return m_Pack == 1 && m_Level == 1; }
    void RunOverWindows(QEL::veltrum::ui::CActionQueue* queue);
    // Where the game windows open over the scene: its windows layer, else the scene.
    QEL::veltrum::ui::CBaseWidget* WindowsHolder();
    // What the scene hands its parts, so that none reaches back for it.
    std::shared_ptr<const GameTileHooks> MakeTileHooks();
    TutorialHooks MakeTutorialHooks();
    TilesStage MakeTilesStage();
    MahjongLevelLinks MakeLevelLinks();
    // The animator and the game windows let go of what this scene handed them, unless a newer scene's replaced it.
    void TakeBackHandedParts();
    // The dead-end dialog of those texts (also that of an unplayable level), whose only button (and Esc) runs the
    // reply.
    void ShowDeadEnd(const char* titleKey, const char* textKey, void (CSceneMahjong::*reply)());
    void HideHint();
    // The overlay is the scene's cover: while it catches, the scene manager's gate holds every key and click.
    void HoldInput(bool held);
    // Runs the overlay fade, then sets the request.
    void FadeOutThen(bool& request);
    // The change the last fade asked for, in the frame after it: answers whether one ran.
    bool RunRequestedChange();
    // A new scene on the requested level in this one's place, or past the last level the final comics.
    void LoadRequestedLevel();
    // The level's index among all levels when it is one of the packs' (the test level and level 0 are not).
    int RecordedLevelIndex() const;
    void RecordStars(int stars);

    std::string m_ScreenFile;
    bool m_Replaced = false;
    bool m_Finished = false;
    QEL::Vector m_LayoutCentre;
    CTutorialHelper m_Tutorial{MakeTutorialHooks()};
    std::shared_ptr<const GameTileHooks> m_TileHooks = MakeTileHooks();
    QEL::veltrum::ui::CBaseWidget* m_TutorialPanel = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_TutorialText = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_DarkenArrow = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_ShuffleArrow = nullptr;
    bool m_Relaxed = false;
    bool m_DarkenBlocked = true;
    bool m_ShuffleRunning = false;
    CGameTile* m_HoveredTile = nullptr;
    int m_Pack = 0;
    int m_Level = 0;
    float m_Distance = 0.0f;
    int m_TileSet = 1;
    std::vector<CGameTile*> m_Tiles;
    MahjongBoard m_Board;
    QEL::veltrum::ui::CBaseWidget* m_TilesContainer = nullptr;
    QEL::veltrum::ui::CImageWidget* m_Background = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_Overlay = nullptr;
    int m_HighestFloor = 0;
    int m_Selected = -1;
    CellGeometry m_Geometry;
    bool m_LoadRequest = false;
    bool m_TitleRequest = false;
    QEL::veltrum::ui::CBaseWidget* m_StepCounterImage = nullptr;
    QEL::veltrum::ui::CTextWidget* m_GoldCounterText = nullptr;
    QEL::veltrum::ui::CTextWidget* m_StepCounterText = nullptr;
    int m_Steps = 0;
    int m_MinStepTask = 0;
    int m_MaxStepTask = 0;
    int m_GoldTotal = 0;
    int m_GoldRemoved = 0;
    float m_HintTimer = 0.0f;
    float m_HintDelay = 10.0f;
    CHintMarker* m_HintMarker = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_ShuffleFrame = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_ShuffleChargeBar = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_ShuffleButton = nullptr;
    int m_ShuffleCharge = 10;
    int m_ShuffleNeed = 10;
    int m_Stars = 0;
    QEL::veltrum::ui::CBaseWidget* m_DarkenButton = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_PauseButton = nullptr;
    QEL::CConfig m_SceneConfig;
    QEL::veltrum::ui::CBaseWidget* m_WindowsLayer = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_PauseLayer = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_EffectsLayer = nullptr;
    bool m_Dragging = false;
    bool m_Pressed = false;
    QEL::Vector m_PressPoint;
    QEL::Vector m_ContainerStart;
    float m_PanMinX = 9999.0f;
    float m_PanMinY = 9999.0f;
    float m_PanMaxX = -9999.0f;
    float m_PanMaxY = -9999.0f;
    bool m_TilesShown = false;
    bool m_Unplayable = false;
    bool m_ReadsWrittenLevels = false;
};
