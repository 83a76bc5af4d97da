/*
 * Holds the rules of a level as plain state: a grid addressed by x and then y, error and hint
 * counters, and flags for the end of play. A move is checked with CanOpen, carried out by Open,
 * and may then complete lines and end the level through TakeWin or TakeGameOver. Those two also
 * record that they have answered true, so they are not mere queries. Cell pointers handed out here
 * last until the next Start, which rebuilds the grid.
 */
#include "CNonogramsPlayState.h"

#include <algorithm>

// Negative sizes become 0, which gives an empty grid. All cells come out closed and with colour
// -1, so the caller fills in the colours afterwards.
void CNonogramsPlayState::Start(int width, int height, const std::vector<int>& levelColors, int lives)
{
    m_Width = std::max(0, width);
    m_Height = std::max(0, height);
    m_Columns.assign(size_t(m_Width), std::vector<SCell>(size_t(m_Height)));
    for (int x = 0; x < m_Width; ++x)
        for (int y = 0; y < m_Height; ++y)
        {
            m_Columns[size_t(x)][size_t(y)].x = x;
            m_Columns[size_t(x)][size_t(y)].y = y;
        }
    m_LevelColors = levelColors;
    m_SelectedColor = 0;
    m_Lives = lives;
    m_Errors = 0;
    m_HintCharge = m_HintMaximum = kHintMaximum;
    m_Finished = false;
    // SetHasPicture must come after Start, because this clears it.
    m_HasPicture = false;
    m_GameOverReported = false;
    m_TutorialMode = false;
}

SCell* CNonogramsPlayState::GetCell(int x, int y)
{
    if (x < 0 || x >= m_Width || y < 0 || y >= m_Height)
        return nullptr;
    return &m_Columns[size_t(x)][size_t(y)];
}

// Turns a slot into a palette index: with level colours 4 and 7, slot 1 gives 7 and slot 2 gives
// -1.
int CNonogramsPlayState::SelectedColorId() const
{
    if (m_SelectedColor < 0 || m_SelectedColor >= static_cast<int>(m_LevelColors.size()))
        return -1;
    return m_LevelColors[size_t(m_SelectedColor)];
}

bool CNonogramsPlayState::CanOpen(const SCell* cell) const
{
    // A won or lost field opens nothing more: not the rest of a line, nor a hint that lands late.
    return cell && !cell->opened && !m_Finished && !IsLost();
}

bool CNonogramsPlayState::TutorialTakes(const SCell& cell, bool markShown, int button) const
{
    if (!m_TutorialMode)
        return true;
    if (!markShown)
        return false;
    if (cell.colorId == -1)
        return !m_TutorialExpectsColor && button == kRightButton;
    return cell.colorId == SelectedColorId() && m_TutorialExpectsColor && button == kLeftButton;
}

// Does not check whether the cell may be opened; a second call on the same cell would count its
// error or charge again. The cell opens even when the move was wrong.
SOpening CNonogramsPlayState::Open(SCell& cell, bool automatic, int button)
{
    SOpening opening;
    cell.opened = true;
    opening.kind = ClassifyOpening(cell.colorId, automatic, button, SelectedColorId());
    // The first error gets index 0, since CountError returns the count from before it.
    if (IsError(opening.kind))
        opening.errorIndex = CountError();
    if (opening.kind == CellOpening::PictureRight)
    {
        opening.hintCharged = true;
        opening.hintFull = ChargeHint();
    }
    return opening;
}

// A line without coloured cells counts as complete from the start. Empty cells are opened
// directly, not through Open, so no error or charge arises. The list also takes cells that were
// already open, and holds a cell twice when both its column and its row are complete.
std::vector<SCell*> CNonogramsPlayState::MarkCompletedLines()
{
    std::vector<SCell*> marked;
    const auto closedColoured = [](const SCell& cell) { return cell.colorId != -1 && !cell.opened; };
    const auto markEmpty = [&marked](SCell& cell) {
        if (cell.colorId != -1)
            return;
        cell.opened = true;
        marked.push_back(&cell);
    };
    for (auto& column : m_Columns)
        if (std::none_of(column.begin(), column.end(), closedColoured))
            for (SCell& cell : column)
                markEmpty(cell);
    for (int y = 0; y < m_Height; ++y)
    {
        bool closed = false;
        for (int x = 0; x < m_Width && !closed; ++x)
            closed = closedColoured(m_Columns[size_t(x)][size_t(y)]);
        if (!closed)
            for (int x = 0; x < m_Width; ++x)
                markEmpty(m_Columns[size_t(x)][size_t(y)]);
    }
    return marked;
}

bool CNonogramsPlayState::TakeWin()
{
    // Without the picture check an all-empty grid would be won at once, as the loop below would
    // find nothing closed.
    if (m_Finished || IsLost() || !m_HasPicture)
        return false;
    for (const auto& column : m_Columns)
        for (const SCell& cell : column)
            if (cell.colorId != -1 && !cell.opened)
                return false;
    m_Finished = true;
    return true;
}

// With 3 lives the fourth error loses the level, and the first call after it returns true.
bool CNonogramsPlayState::TakeGameOver()
{
    if (m_Finished || m_GameOverReported || !IsLost())
        return false;
    m_GameOverReported = true;
    return true;
}

bool CNonogramsPlayState::ChargeHint()
{
    ++m_HintCharge;
    // Equality makes the full meter report once: going from 9 to 10 is true, from 10 to 11 false.
    // After SpendHint the count runs from -1, so the eleventh charge fills it.
    return m_HintCharge == m_HintMaximum;
}

std::vector<SCell*> CNonogramsPlayState::HintCandidates()
{
    std::vector<SCell*> candidates;
    for (auto& column : m_Columns)
        for (SCell& cell : column)
            if (cell.colorId != -1 && !cell.opened)
                candidates.push_back(&cell);
    return candidates;
}
