#pragma once
// The lessons of the first three levels of pack 1: a fixed list of steps, each with a text in the scene's
// tutorial panel and up to five bobbing arrows. A click step waits for a click on an empty place; an opening step
// marks cells on the field that the player must open, and the field accepts only those. After a level's last step
// the tutorial is over for good and the level is played on as usual.

#include <functional>
#include <string>
#include <vector>

namespace pugi
{
class xml_node;
}
namespace QEL::veltrum::ui
{
class CBaseWidget;
class CImageWidget;
class CTextWidget;
} // namespace QEL::veltrum::ui

class CNonogramsField;

struct TutorialCell
{
    int x = 0;
    int y = 0;
};

struct STutorialStep
{
    int index = 0;
    bool clickToContinue = false;
    const char* key = "";
    std::vector<TutorialCell> cells;
    // Opening steps: coloured cells (left button, their colour selected) or empty cells (right button).
    bool wantsColor = true;
    // Accepted openings that complete an opening step.
    int count = 0;
    // The step after this one; -1 ends the tutorial.
    int next = -1;
};

// The 24 steps of the three levels, by index.
const std::vector<STutorialStep>& NonogramsTutorialSteps();
// The first step of a level's tutorial: 0, 12 and 18 for levels 1 to 3; -1 for a level without one.
int TutorialFirstStep(int level);

struct TutorialArrow
{
    int x = 0;
    int y = 0;
    float angle = 0.0f;
    int anchor = 4;
};
// The arrows of a step in the arrows file's root: the `arrow` elements of its first child whose id is the step,
// at most `maximum` of them (a console line tells of the rest).
std::vector<TutorialArrow> ReadTutorialArrows(const pugi::xml_node& root, int step, size_t maximum);

// What the lessons work on, handed in by the scene each time it builds its tree: the field they hold, the layer
// their arrows stand on and the panel text they speak through.
struct NonogramsLessonStage
{
    CNonogramsField* field = nullptr;
    QEL::veltrum::ui::CBaseWidget* arrowLayer = nullptr;
    QEL::veltrum::ui::CTextWidget* text = nullptr;
};

class CNonogramsTutorial
{
  public:
    static constexpr int kArrowCount = 5;
    static constexpr const char* kArrowsFile = "xml/screens/nonograms/tutorial_arrows.xml";
    static constexpr const char* kArrowImage = "images/nonograms/tutorial_arrow.png";

    // Finished is called after the last step of a level's lessons.
    explicit CNonogramsTutorial(std::function<void()> finished);
    virtual ~CNonogramsTutorial() = default;
    virtual int GetStep() const { return m_Step; }
    virtual void SetStep(int step) { m_Step = step; }

    bool IsActive() const { return m_Active; }
    // Inactive and without arrows, as a new scene's: the tree that held the arrows has been rebuilt.
    void Reset();
    void SetStage(const NonogramsLessonStage& stage) { m_Stage = stage; }
    // Makes the arrows and shows the level's first step; a level without lessons leaves the tutorial inactive.
    void Start(int level);
    void ShowStep(int step);
    // The cells' marks shown; wanted cells already open count at once.
    void MarkCells(const std::vector<TutorialCell>& cells, bool colored);
    // A click no widget took, or an opening the field accepted.
    void OnProgress();
    void Advance();

    // An opening step waits for the player's openings.
    bool IsOpeningStep() const;
    const std::vector<QEL::veltrum::ui::CImageWidget*>& GetArrows() const { return m_Arrows; }
    // Tests give their own arrows file and image.
    void SetArrowsFile(std::string path) { m_ArrowsFile = std::move(path); }
    void SetArrowImage(std::string path) { m_ArrowImage = std::move(path); }

  private:
    const STutorialStep* CurrentStep() const;
    // Wanted cells of the running step that are open already.
    int OpenWantedCells() const;
    // The accepted openings have reached the step's count (or its cells on the grid, when some lie off it).
    bool IsStepDone() const;
    void MakeArrows();
    void ShowArrows(int step);
    void HideArrows();
    void SetText(const STutorialStep& step);

    std::function<void()> m_Finished;
    NonogramsLessonStage m_Stage;
    bool m_Active = false;
    int m_Step = 0;
    // The step's cells that lie on the level's grid.
    int m_WantedCount = 0;
    std::vector<QEL::veltrum::ui::CImageWidget*> m_Arrows;
    std::string m_ArrowsFile = kArrowsFile;
    std::string m_ArrowImage = kArrowImage;
    bool m_ArrowsFileReported = false;
};
