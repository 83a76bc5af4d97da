// How many batches the renderer draws the selection windows in: the screens keep their pictures together on
// the shell's atlas page and their texts after them, so the pack window costs a handful of batches. Each level
// of the level window holds its number text among its pictures, so each level shown costs two.
#include "SelectionWindows.h"

#include "CRender.h"

namespace
{
using namespace selection;

class SelectionBatches : public SelectionWindows
{
  protected:
    // The batches of one whole frame, less those of the scene without the windows.
    int BatchesOfTheWindows()
    {
        Frames();
        return application.GetRender().GetFrameBatchCount() - m_Baseline;
    }
    void SetUp() override
    {
        Frames();
        m_Baseline = application.GetRender().GetFrameBatchCount();
    }

  private:
    int m_Baseline = 0;
};

TEST_F(SelectionBatches, ThePackWindowDrawsInAtMostSixBatches)
{
    Complete(20, 2);
    OpenFromTitle();
    const int batches = BatchesOfTheWindows();
    RecordProperty("batches", batches);
    EXPECT_LE(batches, 6);
    EXPECT_GT(batches, 0);
}

TEST_F(SelectionBatches, TheLevelWindowDrawsInAtMostTwoBatchesALevelShownAndSixMore)
{
    Complete(20, 2);
    OpenInGame(1, 1);
    const int batches = BatchesOfTheWindows();
    RecordProperty("batches", batches);
    EXPECT_LE(batches, 6 + 2 * Levels()->GetEntryCount() / Levels()->GetPageCount());
}
} // namespace
