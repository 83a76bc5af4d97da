// The mahjong scene's set-up and layout: the screen's parts, a level's tiles laid out on the board, their free
// states and tile set, the counters and the hint. The play and the flow between levels have files of their own.
#include "CSceneMahjong.h"

#include "CTilesAnimator.h"

#include "CNormalGoalsWindow.h"
#include "CNormalWinWindow.h"
#include "CPauseWindow.h"
#include "CRelaxedGoalsWindow.h"
#include "CRelaxedWinWindow.h"
#include "MahjongScore.h"
#include "MahjongWindows.h"
#include "editor/CSceneMahjongEditor.h"

#include "shell/comics/GameEnding.h"
#include "shell/scenes/GameScreen.h"
#include "shell/music/CMusicPlaylist.h"
#include "shell/profiles/CMahjongPlayer.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/CSelectLevelWindow.h"
#include "shell/windows/CSelectPackWindow.h"
#include "shell/windows/LevelStarting.h"
#include "shell/windows/ShellWindows.h"

#include "CActionQueue.h"
#include "CButtonWidget.h"
#include "CCallbackAction.h"
#include "CGameApplication.h"
#include "CHideAction.h"
#include "CImageWidget.h"
#include "CPlayersManager.h"
#include "CScenesManager.h"
#include "CShowAction.h"
#include "CSleepAction.h"
#include "CTextWidget.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"
#include "FramePasses.h"

#include <algorithm>
#include <cmath>

using QEL::Vector;
using QEL::veltrum::ui::CActionQueue;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CImageWidget;
using QEL::veltrum::ui::CTextWidget;
using QEL::veltrum::ui::ReturnCodes;

// The newest scene, set by the constructor. The level start callback reaches the scene through
// this pointer, so it must go back to null when that scene dies.
CSceneMahjong* g_SceneMahjong = nullptr;

namespace
{
constexpr float kOverlayFadeOut = 0.3f;

// Falls back to set 1 when there is no application, no current player, or a player that is not a
// CMahjongPlayer. dynamic_cast gives null for a null pointer, so one test covers all three cases.
int CurrentTileSet()
{
    const QEL::CBasePlayer* player =
        g_GameApplication ? g_GameApplication->GetPlayersManager().GetCurrentPlayer() : nullptr;
    const auto* mahjong = dynamic_cast<const CMahjongPlayer*>(player);
    return mahjong ? mahjong->GetCurrentSet() : 1;
}
} // namespace

CBaseWidget* CSceneMahjong::Create()
{
    auto* scene = new CSceneMahjong();
    scene->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(scene);
    return scene;
}

CSceneMahjong::CSceneMahjong(std::string screenFile) : m_ScreenFile(std::move(screenFile)) { g_SceneMahjong = this; }

CSceneMahjong::~CSceneMahjong()
{
    if (CTilesAnimator* animator = CTilesAnimator::Find())
        animator->ReleaseOrphanedEmitters();
    TakeBackHandedParts();
    // Two scenes can be alive during a change. The newer one's constructor has by then taken
    // g_SceneMahjong, so the older scene finds another pointer here and leaves both the pointer
    // and the level start callback to the newer one.
    if (!m_Replaced && g_SceneMahjong == this)
    {
        g_SceneMahjong = nullptr;
        SetGameLevelStart(nullptr);
    }
}

CBaseWidget* CSceneMahjong::FindTagged(CBaseWidget* parent, int tag, bool recursive, const char* what)
{
    return FindSceneWidget(parent, tag, recursive, "Scene mahjong game", what, m_ScreenFile);
}

// The size is set first, because the pivot and the anchored layout are worked out from it. Runs at
// Init once the screen is loaded, and again at each render change.
void CSceneMahjong::TakeScreenSize()
{
    SetSize(GameScreenSize());
    RecomputePivot();
    OnSizeChanged();
    ApplyAnchorLayout();
}

// The steps depend on their order. The cell geometry is read before FindTilesContainer, which
// sizes the container by it, and the overlay is looked up before StartOverlayFade, which chooses
// its first action by whether there is one.
void CSceneMahjong::Init()
{
    RemoveAllChildren();
    LoadFromXML(m_ScreenFile);
    m_SceneConfig.Load(m_ScreenFile);
    TakeScreenSize();
    ReadCellGeometry();
    ResetLevelState();
    FindTilesContainer();
    FindOverlayAndLesson();
    StartOverlayFade();
    FindButtonsAndCounters();
    // The newest scene is the one animated, also one whose tiles are laid without a level file.
    CTilesAnimator::GetInstance().SetStage(MakeTilesStage());
    // Last: the windows' own tags must not be taken for the scene's.
    TakeOverWindows();
}

// Without an application the geometry keeps the values it already has.
void CSceneMahjong::ReadCellGeometry()
{
    if (!g_GameApplication)
        return;
    const QEL::CConfig& config = g_GameApplication->GetConfig();
    config.GetFloat("cell_floor_offset_x", &m_Geometry.floorOffsetX);
    config.GetFloat("cell_floor_offset_y", &m_Geometry.floorOffsetY);
    config.GetInt("cell_width", &m_Geometry.cellWidth);
    config.GetInt("cell_height", &m_Geometry.cellHeight);
}

void CSceneMahjong::ResetLevelState()
{
    m_Replaced = m_Finished = false;
    m_HintTimer = 0.0f;
    m_HintDelay = kHintDelay;
    m_Dragging = m_Pressed = false;
    m_LoadRequest = m_TitleRequest = false;
    m_Steps = 0;
    m_Selected = -1;
    m_HighestFloor = 0;
    m_HoveredTile = nullptr;
    m_ShuffleRunning = false;
    m_DarkenBlocked = true;
    // Charge starts equal to need, which matches the first look set in FindButtonsAndCounters: the
    // button shown, the frame and the charge bar hidden.
    m_ShuffleCharge = m_ShuffleNeed = kShuffleNeed;
}

// A screen without the container still runs: the error is printed, AddTile and AddHintMarker then
// use the scene itself as the parent, and LayoutTiles centres the tiles on a size of zero.
void CSceneMahjong::FindTilesContainer()
{
    m_TilesContainer = GetChildByTag(kTilesContainerTag, true);
    if (!m_TilesContainer)
    {
        QEL::ConsoleError("Warning ! Scene mahjong game, tiles container can't find");
        return;
    }
    // Sixteen cells wide and ten high, so cells of 40 by 50 would give 640 by 500. LayoutTiles
    // centres the tiles within this size, so it has to be set before a level is loaded.
    m_TilesContainer->SetSizeF(16.0f * float(m_Geometry.cellWidth), 10.0f * float(m_Geometry.cellHeight), 0.0f);
    m_TilesContainer->SetHotSpot(m_TilesContainer->GetHotSpot(), Vector());
    m_TilesContainer->OnSizeChanged();
    m_TilesContainer->ApplyAnchorLayout();
    m_TilesContainer->SetCatchTouch(true);
}

void CSceneMahjong::FindOverlayAndLesson()
{
    m_Background = dynamic_cast<CImageWidget*>(FindTagged(this, kBackgroundTag, true, "background"));
    m_Overlay = FindTagged(this, kOverlayTag, true, "overlay");
    if (m_Overlay)
        m_Overlay->SetCatchTouch(true);
    QEL::veltrum::managers::CScenesManager::GetInstance().SetSceneCover(m_Overlay);
    m_TutorialPanel = FindTagged(this, kTutorialPanelTag, true, "tutorial panel");
    // The tutorial panel, the step counter and the gold counter share one tag for their text, so
    // each text is sought among the direct children of its own parent. A recursive search from the
    // scene could find the wrong one.
    m_TutorialText = m_TutorialPanel ? FindTagged(m_TutorialPanel, kTextChildTag, false, "tutorial text") : nullptr;
    m_DarkenArrow = FindTagged(this, kDarkenArrowTag, true, "darken arrow");
    m_ShuffleArrow = FindTagged(this, kShuffleArrowTag, true, "shuffle arrow");
}

// Starts the opening chain: the overlay fades, the tiles fly in, the pointer is released and the
// goals come up. Without an overlay a sleep of the same length takes the place of the fade, so the
// tiles arrive at the same moment.
void CSceneMahjong::StartOverlayFade()
{
    CActionQueue* fade = CActionQueue::Create();
    if (m_Overlay)
        fade->AddAction(new QEL::veltrum::helpers::CHideAction(kOverlayFadeOut, m_Overlay, 0, -1.0f));
    else
        fade->AddAction(new QEL::veltrum::helpers::CSleepAction(kOverlayFadeOut));
    fade->AddAction(new QEL::veltrum::helpers::CCallbackAction([this] {
        m_TilesShown = true;
        // The goals (and the first level's lesson offer) are read over a still board, and the overlay holds the
        // pointer until then: a pair taken in flight would leave the first lesson pointing at tiles that are gone.
        // The windows, modal, hold it on until they are answered.
        CTilesAnimator::GetInstance().FlyIn(m_Tiles, [this] {
            HoldInput(false);
            ShowGoals();
        });
    }));
    AddChild(fade);
}

void CSceneMahjong::FindButtonsAndCounters()
{
    m_PauseButton = FindTagged(this, kPauseButtonTag, true, "pause button");
    OnClickOf(m_PauseButton, [this] { ShowPause(); });
    m_WindowsLayer = FindTagged(this, kWindowsLayerTag, true, "windows layer");
    m_EffectsLayer = FindTagged(this, kEffectsLayerTag, true, "effects layer");
    m_PauseLayer = FindTagged(this, kPauseLayerTag, true, "pause layer");
    m_StepCounterImage = FindTagged(this, kStepCounterTag, true, "step counter");
    m_StepCounterText = m_StepCounterImage ? dynamic_cast<CTextWidget*>(FindTagged(
                                                 m_StepCounterImage, kTextChildTag, false, "step counter text"))
                                           : nullptr;
    // Just the text is kept as a member. The methods that hide the whole counter look it up by its
    // tag again.
    CBaseWidget* goldCounter = FindTagged(this, kGoldCounterTag, true, "gold counter");
    m_GoldCounterText =
        goldCounter ? dynamic_cast<CTextWidget*>(FindTagged(goldCounter, kTextChildTag, false, "gold counter text"))
                    : nullptr;
    m_ShuffleFrame = FindTagged(this, kShuffleFrameTag, true, "shuffle frame");
    m_ShuffleChargeBar = FindTagged(this, kChargeBarTag, true, "shuffle charge bar");
    m_ShuffleButton = FindTagged(this, kShuffleButtonTag, true, "shuffle button");
    if (m_ShuffleFrame)
        m_ShuffleFrame->SetVisible(false);
    if (m_ShuffleChargeBar)
        m_ShuffleChargeBar->SetVisible(false);
    if (m_ShuffleButton)
        m_ShuffleButton->SetVisible(true);
    OnClickOf(m_ShuffleButton, [this] { OnShuffleButton(); });
    m_DarkenButton = FindTagged(this, kDarkenButtonTag, true, "darken button");
    OnClickOf(m_DarkenButton, [this] { ToggleDarken(); });
}

void CSceneMahjong::TakeOverWindows()
{
    // The selection windows come over this scene from the win windows; an earlier scene may still hold them.
    for (CBaseWidget* window : {static_cast<CBaseWidget*>(CSelectLevelWindow::GetInstance()),
                                static_cast<CBaseWidget*>(CSelectPackWindow::GetInstance())})
        DetachFromParent(window);
    // A fresh window each level: a choice left from the last level must not act in this one.
    const MahjongLevelLinks level = MakeLevelLinks();
    for (CMahjongWinWindow* window : {static_cast<CMahjongWinWindow*>(CRelaxedWinWindow::GetInstance()),
                                      static_cast<CMahjongWinWindow*>(CNormalWinWindow::GetInstance())})
    {
        window->Init();
        window->SetLevelLinks(level);
        MoveUnder(window, WindowsHolder());
    }
    // Not initialised again like the win windows: CPauseWindow::OnShow puts the choice back to
    // continue, so the links and the parent are what has to change with the level.
    CPauseWindow* pause = CPauseWindow::GetInstance();
    pause->SetLevelLinks(level);
    MoveUnder(pause, m_PauseLayer ? m_PauseLayer : this);
    // Captures no scene and goes through g_SceneMahjong, so a level chosen in the selection
    // windows starts in the newest scene, and nothing happens when there is none.
    SetGameLevelStart([](int pack, int level) {
        if (g_SceneMahjong)
            g_SceneMahjong->StartChosenLevel(pack, level);
    });
}

void CSceneMahjong::OnRenderChange(RenderChangeType change)
{
    TakeScreenSize();
    CBaseWidget::OnRenderChange(change);
}

void CSceneMahjong::OnFocusChange(FocusChangeType change)
{
    CBaseWidget::OnFocusChange(change);
    // Over a win, a dialog, the comics or the credits the lost focus pauses only what the window's own pause
    // holds (timers and music).
    if (change == FocusChangeType_Deactivated)
        ShowPause();
}

// Reads the level and leaves judging it to the overload below. With no application an empty level
// is passed on, and UnplayableReason decides there whether it can be laid.
void CSceneMahjong::LoadLevel(int pack, int level, bool relaxed)
{
    MahjongLevel file;
    if (g_GameApplication && m_ReadsWrittenLevels)
        ReadWrittenMahjongLevel(*g_GameApplication, pack, level, file);
    else if (g_GameApplication)
        ReadMahjongLevel(g_GameApplication->GetResourceManager(), pack, level, file);
    LoadLevel(pack, level, relaxed, file);
}

// Replaces the board with the given level. The old tiles go first, then the level is judged, and
// after that tiles, positions, faces and free states are made in that order, as each step uses the
// one before. A refused level leaves the board empty.
void CSceneMahjong::LoadLevel(int pack, int level, bool relaxed, const MahjongLevel& file)
{
    ClearBoard();
    m_Pack = pack;
    m_Level = level;
    m_Relaxed = relaxed;
    // The editor's test level has no pack of its own: it keeps the screen's background.
    if (m_Background && pack > 0)
        m_Background->SetTexture("images/game/backgrounds/" + std::to_string(pack) + ".jpg");
    // Read before the tiles are laid, since AddTile and AddHintMarker create their widgets with
    // it. ApplyTileSet later compares the player's choice with this value.
    m_TileSet = CurrentTileSet();

    m_Distance = static_cast<float>(file.distance);
    m_MinStepTask = file.minStepTask;
    m_MaxStepTask = file.maxStepTask;
    const std::string unplayable = UnplayableReason(file);
    m_Unplayable = !unplayable.empty();
    if (m_Unplayable)
    {
        RefuseUnplayableLevel(unplayable);
        return;
    }
    const TileBounds bounds = LayTiles(file);
    // Reached with no tiles when the file lists none or when each entry was off the board. The
    // bounds are then still inverted and could not be centred.
    if (m_Tiles.empty())
        return;
    AddHintMarker();
    LayoutTiles(bounds.minColumn, bounds.maxColumn, bounds.minRow, bounds.maxRow);
    // The deal measures distances between tile homes, so it has to follow LayoutTiles. The free
    // states come after it: Build leaves the blocked flags as it found them, and new tiles have
    // none worked out yet.
    RebuildDeal(true);
    UpdateFreeStates(true, false);
    CTilesAnimator::GetInstance().AttachEmitters();
    if (relaxed)
        HideRelaxedCounters();
    UpdateStepCounter();
    UpdateGoldCounter();
    // Until the opening fade has ended, the tiles stay hidden and wait for the fly-in. A level
    // loaded into the scene later gets no such fly-in, so its tiles are put in place at once.
    if (m_TilesShown)
        ShowTilesInPlace();
    // Treats the new board like a render reset, so that size and anchors are worked out again with
    // the new tiles and the marker among the children.
    OnRenderChange(RenderChangeType_AfterReset);
}

// m_Tiles, m_HoveredTile and m_HintMarker refer to widgets just taken out of the container, so
// they are all forgotten here. Resources are released last, when the old tiles no longer hold
// their textures.
void CSceneMahjong::ClearBoard()
{
    if (m_TilesContainer)
        m_TilesContainer->RemoveAllChildren();
    m_Tiles.clear();
    m_Board.Clear();
    m_HoveredTile = nullptr;
    m_HintMarker = nullptr;
    m_Selected = -1;
    if (g_GameApplication)
        g_GameApplication->GetResourceManager().ReleaseUnused();
}

void CSceneMahjong::RefuseUnplayableLevel(const std::string& reason)
{
    // No tile of it is laid: the player is told, once the overlay is gone, and led back to the level list.
    QEL::ConsoleError("Mahjong level " + MahjongLevelPath(m_Pack, m_Level) + " cannot be played: " + reason);
    // ClearBoard does not touch the gold counts, and LayTiles, which would set them, is not
    // reached for a refused level.
    m_GoldTotal = m_GoldRemoved = 0;
    // Nor are counters of a game that is not there.
    for (CBaseWidget* hud : {m_StepCounterImage, GetChildByTag(kGoldCounterTag, true), m_ShuffleButton})
        if (hud)
            hud->SetVisible(false);
}

CSceneMahjong::TileBounds CSceneMahjong::LayTiles(const MahjongLevel& file)
{
    // The bounds start inside out, so the first tile sets all four: a tile in column 6 gives a
    // minimum and a maximum of 6, and a second one in column 10 moves just the maximum.
    TileBounds bounds{kBoardColumns, -1, kBoardRows, -1};
    int gold = 0;
    m_Tiles.reserve(file.tiles.size());
    for (const LevelTile& entry : file.tiles)
    {
        // The index is the next place in m_Tiles, not the entry's place in the file. If the third
        // of four entries is off the board, the fourth takes index 2, and list and board stay in
        // step without a gap.
        CGameTile* tile = AddTile(entry, static_cast<int>(m_Tiles.size()), m_TileSet);
        if (!tile)
            continue;
        m_HighestFloor = std::max(m_HighestFloor, entry.cell.floor);
        if (entry.type == CBaseTile::kGoldType)
            ++gold;
        bounds.minColumn = std::min(bounds.minColumn, entry.cell.column);
        bounds.maxColumn = std::max(bounds.maxColumn, entry.cell.column);
        bounds.minRow = std::min(bounds.minRow, entry.cell.row);
        bounds.maxRow = std::max(bounds.maxRow, entry.cell.row);
    }
    m_GoldTotal = gold;
    m_GoldRemoved = 0;
    return bounds;
}

void CSceneMahjong::AddHintMarker()
{
    // ClearBoard takes the marker away together with the tiles, so each level gets a new one,
    // hidden until Update finds a pair to show.
    m_HintMarker = CHintMarker::Create();
    m_HintMarker->SetTileSet(m_TileSet);
    m_HintMarker->SetLayer(kHintMarkerLayer);
    m_HintMarker->SetVisible(false);
    if (!m_TilesContainer)
    {
        AddChild(m_HintMarker);
        return;
    }
    m_TilesContainer->AddChild(m_HintMarker);
    m_TilesContainer->SortChildrenByLayer(m_HintMarker);
}

void CSceneMahjong::HideRelaxedCounters()
{
    if (m_StepCounterImage)
        m_StepCounterImage->SetVisible(false);
    if (CBaseWidget* goldCounter = GetChildByTag(kGoldCounterTag, true))
        goldCounter->SetVisible(false);
    m_ShuffleCharge = m_ShuffleNeed = 0;
}

// Keeps three places in agreement: the tile's own index, its slot in m_Tiles and the number on the
// board at its cell. GetTileAt relies on this. The tile starts hidden until FlyIn or
// ShowTilesInPlace brings it up.
CGameTile* CSceneMahjong::AddTile(const LevelTile& entry, int index, int tileSet)
{
    // Tested before anything is created, so a bad cell never reaches the board and the caller gets
    // null.
    if (!IsOnBoard(entry.cell))
    {
        QEL::ConsoleError("Scene mahjong game: tile " + std::to_string(index) + " lies off the board: skipped");
        return nullptr;
    }
    CGameTile* tile = CGameTile::Create(tileSet);
    tile->SetSuit(entry.suit);
    tile->SetType(entry.type, false);
    tile->SetCell(entry.cell);
    tile->SetIndex(index);
    tile->SetVisible(false);
    tile->SetHooks(m_TileHooks);
    // The index may lie beyond the end. With 3 tiles and index 5 the list grows to 6, and slots 3
    // and 4 stay null, which is why the loops over m_Tiles test each pointer.
    if (index >= static_cast<int>(m_Tiles.size()))
        m_Tiles.resize(static_cast<size_t>(index) + 1, nullptr);
    m_Tiles[static_cast<size_t>(index)] = tile;
    m_Board.Set(entry.cell.column, entry.cell.row, entry.cell.floor, index);
    if (m_TilesContainer)
        m_TilesContainer->AddChild(tile);
    else
        AddChild(tile);
    return tile;
}

QEL::Vector CSceneMahjong::CellToPosition(int column, int row, int floor) const
{
    // The leading :: is needed: inside the class the plain name finds this member, which hides the
    // free function of the same name.
    return ::CellToPosition(m_Geometry, column, row, floor);
}

void CSceneMahjong::LayoutTiles(int minColumn, int maxColumn, int minRow, int maxRow)
{
    // The division is on whole cells, so columns 3 to 8 give column 5 and not 5.5. An uneven
    // layout therefore sits up to half a cell off the middle.
    m_LayoutCentre = CellToPosition((minColumn + maxColumn) / 2, (minRow + maxRow) / 2, 0);
    const Vector size = m_TilesContainer ? m_TilesContainer->GetSize() : Vector();
    // Moves the centre cell to the middle of the container. With a width of 640 and the centre at
    // x 200 the offset is 120, so a tile whose cell lies at 200 lands at 320. Height works the
    // same way, with kLayoutDrop added to each tile.
    const Vector offset(size.x / 2.0f - m_LayoutCentre.x, size.y / 2.0f - m_LayoutCentre.y, -m_LayoutCentre.z);
    for (CGameTile* tile : m_Tiles)
    {
        if (!tile)
            continue;
        const TileCell cell = tile->GetCell();
        const Vector p = CellToPosition(cell.column, cell.row, cell.floor);
        const Vector home(offset.x + p.x, offset.y + p.y + kLayoutDrop, offset.z + p.z);
        // The home is kept apart from the position, as flights move the tile while the hint, the
        // pan limits and ShowTilesInPlace still need its resting place.
        tile->SetHomePosition(home);
        tile->SetPosition(home);
        tile->ApplyAnchorLayout();
    }
}

// Works out from the board which tiles in play are free, and takes the pan limits from their homes
// in the same pass. It has to run after a change to the board, because FindPair goes by the
// blocked flags set here. A quiet call renews flags and limits but leaves the shadows and the
// lesson alone.
void CSceneMahjong::UpdateFreeStates(bool darken, bool quiet)
{
    // Shading needs both the caller's wish and the darken switch. With either off, a blocked tile
    // is still marked blocked but is drawn without a shadow.
    const bool shade = darken && m_DarkenBlocked;
    float minX = 9999.0f, minY = 9999.0f, maxX = -9999.0f, maxY = -9999.0f;
    for (CGameTile* tile : m_Tiles)
    {
        if (!tile || !tile->IsInPlay())
            continue;
        const Vector home = tile->GetHomePosition();
        minX = std::min(minX, home.x);
        minY = std::min(minY, home.y);
        maxX = std::max(maxX, home.x);
        maxY = std::max(maxY, home.y);
        const bool free = IsTileFree(m_Board, tile->GetCell());
        tile->SetBlocked(!free);
        if (!quiet)
            tile->SetShadowed(!free && shade);
    }
    // Only this pass's free states count: a lesson must start on tiles the player can take.
    if (!quiet && IsTutorialLevel())
        m_Tutorial.CheckTriggers();
    // The limits are the spread of the homes, the same to both sides: homes from x 100 to x 740
    // allow a pan from -640 to 640. They shrink as the outer tiles are removed.
    m_PanMaxX = maxX - minX;
    m_PanMinX = -m_PanMaxX;
    m_PanMaxY = maxY - minY;
    m_PanMinY = -m_PanMaxY;
}

void CSceneMahjong::GetPanLimits(float& minX, float& minY, float& maxX, float& maxY) const
{
    minX = m_PanMinX;
    minY = m_PanMinY;
    maxX = m_PanMaxX;
    maxY = m_PanMaxY;
}

CGameTile* CSceneMahjong::GetTileAt(int column, int row, int floor) const
{
    // The board, not the tile list: a removed tile keeps its cell, but it no longer lies there.
    const int index = m_Board.At(column, row, floor);
    return index >= 0 && index < static_cast<int>(m_Tiles.size()) ? m_Tiles[size_t(index)] : nullptr;
}

void CSceneMahjong::ShowTilesInPlace()
{
    m_TilesShown = true;
    for (CGameTile* tile : m_Tiles)
        if (tile && tile->IsInPlay())
        {
            // Goes by the home, since a flight can leave the tile's own position elsewhere.
            tile->SetPosition(tile->GetHomePosition());
            tile->SetVisible(true);
        }
}

// Changes the faces in two halves: the tiles fly away in the old set, and SwapTileSet runs when
// they are gone, so the exchange is not seen. When the set is unchanged, the board is left as it
// is.
void CSceneMahjong::ApplyTileSet()
{
    const int tileSet = CurrentTileSet();
    if (tileSet != m_TileSet)
    {
        if (m_HintMarker)
            m_HintMarker->Hide();
        // Idle time starts again, so a hint does not come up right after the exchange.
        m_HintTimer = 0.0f;
        // Stored before the flight begins, so a second call with the same choice finds no
        // difference and starts no second flight.
        m_TileSet = tileSet;
        CTilesAnimator::GetInstance().FlyAway(m_Tiles, [this] { SwapTileSet(); });
    }
    if (g_GameApplication)
        g_GameApplication->GetResourceManager().ReleaseUnused();
}

void CSceneMahjong::SwapTileSet()
{
    for (CGameTile* tile : m_Tiles)
        if (tile && tile->IsInPlay())
            tile->SetTileSet(m_TileSet);
    if (m_HintMarker)
        m_HintMarker->SetTileSet(m_TileSet);
    // Run again after the new faces are set, so that the shadows suit the tiles as they look now.
    UpdateFreeStates(m_DarkenBlocked, false);
    // A lesson's hold on the tiles outlasts the new faces.
    if (IsTutorialRunning() && m_Tutorial.GetStep() < CTutorialHelper::kFreePlay)
        m_Tutorial.ShowStep(m_Tutorial.GetStep());
    // No callback this time: the goals belong to the opening fly-in, and the overlay was not made
    // to hold the pointer for this one.
    CTilesAnimator::GetInstance().FlyIn(m_Tiles, nullptr);
}

void CSceneMahjong::UpdateStepCounter()
{
    const StepCounterLook look = LookOfStepCounter(m_Steps, m_MinStepTask, m_MaxStepTask);
    std::string image;
    // The look names a key, and the picture behind it comes from the screen's own file. A missing
    // key leaves the string empty, and the counter then keeps its present picture.
    m_SceneConfig.GetString(look.imageKey, &image);
    if (auto* counter = dynamic_cast<CImageWidget*>(m_StepCounterImage); counter && !image.empty())
        counter->SetTexture(image);
    if (m_StepCounterText)
        m_StepCounterText->SetText(look.text);
}

void CSceneMahjong::UpdateGoldCounter()
{
    // Shows removed over total: 2 of 8 gold tiles gone reads 2/8.
    if (m_GoldCounterText)
        m_GoldCounterText->SetText(std::to_wstring(m_GoldRemoved) + L"/" + std::to_wstring(m_GoldTotal));
}

// Lets the overlay catch the pointer without being seen. On a screen without an overlay nothing is
// held.
void CSceneMahjong::HoldInput(bool held)
{
    if (m_Overlay)
        m_Overlay->SetCatchTouch(held);
}

bool CSceneMahjong::IsPlayLive() const
{
    const auto& manager = QEL::veltrum::managers::CScenesManager::GetInstance();
    return !m_Finished && manager.GetCurrentScene() == this && manager.MayOpenWindow();
}

void CSceneMahjong::TraceLevel(const std::string& text) const
{
    // The text follows the level number directly, as in "Mahjong level 2-7", so the caller brings
    // the leading space or colon.
    if (g_GameApplication)
        g_GameApplication->Trace("Mahjong level " + std::to_string(m_Pack) + "-" + std::to_string(m_Level) + text);
}

ReturnCodes CSceneMahjong::Update(float dt)
{
    CMusicPlaylist::GetInstance().Update();
    const ReturnCodes result = CBaseWidget::Update(dt);
    // A requested change is run after the widgets have been updated, not in the middle of their
    // walk. When one has run, the rest is left out, since the tiles and the marker it would use
    // may be gone.
    if (RunRequestedChange())
        return result;
    // A modal window over the level (pause, a dialog, the goals) stops the walk: no idle time passes under it, and
    // a glow already shown would be frozen beneath the window.
    if (result >= QEL::veltrum::ui::ReturnCodes_Handled)
        HideHint();
    else if (!m_Finished)
    {
        // Counts idle time towards the hint. With a delay of 10 and 7.5 gone by, no pair is sought
        // yet and a pass is asked for within the next 2.5.
        m_HintTimer += dt;
        if (m_HintTimer >= m_HintDelay && m_HintMarker && !m_HintMarker->IsActive())
        {
            // Restarted before the search, whatever it finds: on a board without a playable pair
            // the next search waits a whole delay instead of running at each pass.
            m_HintTimer = 0.0f;
            // The pair's numbers are used directly as places in m_Tiles, so MakeDealTiles must
            // keep that list's order. A first index of -1 means that no pair is free, and no glow
            // is shown.
            const TilePair pair = CPathBuilder::GetInstance().FindPair(MakeDealTiles());
            if (pair.first >= 0)
                m_HintMarker->Show(m_Tiles[size_t(pair.first)]->GetHomePosition(),
                                   m_Tiles[size_t(pair.second)]->GetHomePosition());
        }
        // The glow comes on time on a still board too.
        if (m_HintMarker && !m_HintMarker->IsActive())
            QEL::RequestPassWithin(std::max(0.0f, m_HintDelay - m_HintTimer));
    }
    return result;
}
