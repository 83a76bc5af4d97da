/*
 * Checks which picture files a tile uses, how the tile widget keeps its suit, type, set and shadow
 * in step with them, and how the hint marker blinks. The first tests call the naming functions
 * alone; the rest put widgets into the fixture's scene and read back texture paths, visibility and
 * alpha. Time passes in two ways: the shadow fade runs on the fixture's frames, while the marker
 * tests call Update themselves with chosen times, so that the expected alpha can be worked out
 * exactly.
 */
#include "MahjongScreen.h"

#include "mahjong/CBaseTile.h"
#include "mahjong/CGameTile.h"
#include "mahjong/CHintMarker.h"

#include "support/ConsoleCapture.h"
#include "support/TestNames.h"

#include "CImageWidget.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using qeltest::MahjongScreenTest;

TEST(TileFiles, FacesByNumberMarksByTheirPlaceAndNoneForBlanks)
{
    // Suits 1 to 43 name their own file; from 44 on the mark's number is the suit less 43, so 45
    // gives mark_2 and 49 gives mark_6. 0 and 50 lie just outside the range and give an empty
    // name.
    EXPECT_EQ(TileFaceFile(0), "");
    EXPECT_EQ(TileFaceFile(1), "1.png");
    EXPECT_EQ(TileFaceFile(43), "43.png");
    EXPECT_EQ(TileFaceFile(44), "mark_1.png");
    EXPECT_EQ(TileFaceFile(45), "mark_2.png");
    EXPECT_EQ(TileFaceFile(49), "mark_6.png");
    EXPECT_EQ(TileFaceFile(50), "");
    EXPECT_EQ(TileImagePath(2, "hint.png"), "images/game/tiles/2/hint.png");
}

TEST(TileFiles, GoldUnlessPlainSilverOtherwiseAndThePlainBoneOnMarks)
{
    // The arguments are type, plain flag and suit. Type 3 gives gold unless the flag is set, types
    // 1 and 2 give silver, and a suit from 44 on overrides the type.
    EXPECT_EQ(TileBoneFile(3, false, 5), "bone_gold.png");
    EXPECT_EQ(TileBoneFile(3, true, 5), "bone_silver.png");
    EXPECT_EQ(TileBoneFile(1, false, 5), "bone_silver.png");
    EXPECT_EQ(TileBoneFile(2, false, 0), "bone_silver.png");
    EXPECT_EQ(TileBoneFile(3, false, 45), "bone_normal.png");
    EXPECT_EQ(TileBoneFile(1, false, 44), "bone_normal.png");
    // 43 keeps the ordinary bone: the mark bone starts at 44.
    EXPECT_EQ(TileBoneFile(3, false, 43), "bone_gold.png");
    EXPECT_EQ(TileBoneFile(1, false, 43), "bone_silver.png");
}

class TileTest : public MahjongScreenTest
{
  protected:
    // The tile joins the scene so that the fixture's frames reach it; the tests only borrow the
    // pointer and do not delete it.
    CGameTile* NewTile(int tileSet = 1)
    {
        CGameTile* tile = CGameTile::Create(tileSet);
        Scene()->AddChild(tile);
        return tile;
    }
};

TEST_F(TileTest, ASuitOffTheRangeIsRefusedAndChangesNothing)
{
    CGameTile* tile = NewTile();
    tile->SetSuit(12);
    // 50 is the first number past the last mark, 49. The suit 12 set before must outlive each
    // refusal, in the stored number as well as in the picture.
    for (int wrong : {50, -1, 1000})
    {
        qeltest::ConsoleCapture console;
        tile->SetSuit(wrong);
        EXPECT_TRUE(console.Contains("ERROR: WRONG SUIT !")) << wrong << ": " << console.Text();
        EXPECT_EQ(tile->GetSuit(), 12);
        EXPECT_EQ(tile->GetSuitImage()->GetTexturePath(), "images/game/tiles/1/12.png");
        EXPECT_TRUE(tile->GetSuitImage()->IsVisible());
    }
}

TEST_F(TileTest, FacesShowTheirFileAndABlankHidesTheFace)
{
    CGameTile* tile = NewTile();
    tile->SetSuit(45);
    EXPECT_EQ(tile->GetSuitImage()->GetTexturePath(), "images/game/tiles/1/mark_2.png");
    EXPECT_TRUE(tile->GetSuitImage()->IsVisible());
    tile->SetSuit(43);
    EXPECT_EQ(tile->GetSuitImage()->GetTexturePath(), "images/game/tiles/1/43.png");
    // A blank is a valid suit, unlike -1: it is stored as 0 and only the face is hidden.
    tile->SetSuit(0);
    EXPECT_FALSE(tile->GetSuitImage()->IsVisible());
    EXPECT_EQ(tile->GetSuit(), 0);
}

TEST_F(TileTest, TheBoneFollowsTheTypeOnTheSuitAlreadySet)
{
    CGameTile* tile = NewTile();
    // The suit goes first because SetType looks at the suit the tile already has when it picks the
    // bone.
    tile->SetSuit(7);
    tile->SetType(3, false);
    EXPECT_EQ(tile->GetBoneImage()->GetTexturePath(), "images/game/tiles/1/bone_gold.png");
    tile->SetType(3, true);
    EXPECT_EQ(tile->GetBoneImage()->GetTexturePath(), "images/game/tiles/1/bone_silver.png");
    tile->SetSuit(45);
    // The suit alone leaves the bone as it was; the type applied again takes the mark's plain bone.
    EXPECT_EQ(tile->GetBoneImage()->GetTexturePath(), "images/game/tiles/1/bone_silver.png");
    tile->SetType(3, false);
    EXPECT_EQ(tile->GetBoneImage()->GetTexturePath(), "images/game/tiles/1/bone_normal.png");
}

TEST_F(TileTest, ASetChangeAppliesTheTypeThenTheSuitFromTheNewFolder)
{
    CGameTile* tile = NewTile();
    tile->SetSuit(20);
    tile->SetType(3, true);
    // The plain flag does not carry over to the new set: type 3 was shown in silver, and the
    // change applies the type without the flag, which gives gold.
    tile->SetTileSet(2);
    EXPECT_EQ(tile->GetTileSet(), 2);
    EXPECT_EQ(tile->GetBoneImage()->GetTexturePath(), "images/game/tiles/2/bone_gold.png");
    EXPECT_EQ(tile->GetSuitImage()->GetTexturePath(), "images/game/tiles/2/20.png");
    EXPECT_EQ(tile->GetShadowImage()->GetTexturePath(), "images/game/tiles/2/shadow.png");
    // The same set or -1 changes nothing.
    tile->SetType(3, true);
    // The silver bone set just before is the witness: had either call applied the type again, the
    // bone would be gold, as after the real change above.
    tile->SetTileSet(2);
    tile->SetTileSet(-1);
    EXPECT_EQ(tile->GetBoneImage()->GetTexturePath(), "images/game/tiles/2/bone_silver.png");
}

TEST_F(TileTest, TheTileTakesTheBonesSizeAtThreeQuarters)
{
    CGameTile* tile = NewTile();
    // The size is the bone's own, before scaling; with the scale of 0.75 the tile covers 51 by
    // 70.5.
    EXPECT_FLOAT_EQ(tile->GetSize().x, 68.0f);
    EXPECT_FLOAT_EQ(tile->GetSize().y, 94.0f);
    EXPECT_FLOAT_EQ(tile->GetScale().x, 0.75f);
    // A new tile has no place on the board yet: index -1 and a default cell.
    EXPECT_EQ(tile->GetIndex(), -1);
    EXPECT_EQ(tile->GetCell(), TileCell());
}

TEST_F(TileTest, TheShadowFadesInAndOutOverAThirdOfASecond)
{
    CGameTile* tile = NewTile();
    EXPECT_FALSE(tile->GetShadowImage()->IsVisible());
    tile->SetShadowed(true);
    EXPECT_TRUE(tile->GetShadowImage()->IsVisible());
    // Ten frames must end inside the fade, well begun but not yet full; the 0.3 seconds that
    // follow carry it past its end.
    Frames(10);
    const int halfway = tile->GetShadowImage()->GetColor().GetA();
    EXPECT_GT(halfway, 100);
    EXPECT_LT(halfway, 255);
    RunFor(0.3);
    EXPECT_EQ(tile->GetShadowImage()->GetColor().GetA(), 255);
    // Each change replaces the running fade; the last one wins.
    tile->SetShadowed(false);
    tile->SetShadowed(true);
    tile->SetShadowed(false);
    // Longer than one fade, so a leftover fade-in from the middle call would show up as an alpha
    // above 0.
    RunFor(0.5);
    EXPECT_EQ(tile->GetShadowImage()->GetColor().GetA(), 0);
    EXPECT_FALSE(tile->IsShadowed());
}

TEST_F(TileTest, TheHintBlinksFromZeroToFullAndBackInPointEightFiveSeconds)
{
    CHintMarker* marker = CHintMarker::Create();
    Scene()->AddChild(marker);
    marker->SetTileSet(2);
    EXPECT_EQ(marker->GetFirstImage()->GetTexturePath(), "images/game/tiles/2/hint.png");
    marker->Update(1.0f);
    EXPECT_FLOAT_EQ(marker->GetAlpha(), 0.0f); // inactive: no blink
    marker->Show(QEL::Vector(10, 20, 0), QEL::Vector(90, 20, 0));
    EXPECT_TRUE(marker->IsVisible());
    EXPECT_FLOAT_EQ(marker->GetSecondImage()->GetPosition().x, 90.0f);
    // The glow moves by 300 a second, so half a second gives 150 and another 0.35 gives 105 more,
    // which is exactly 255.
    marker->Update(0.5f);
    EXPECT_FLOAT_EQ(marker->GetAlpha(), 150.0f);
    marker->Update(0.35f);
    EXPECT_FLOAT_EQ(marker->GetAlpha(), 255.0f); // capped at the top, then falling
    // Falling now: 255 less 150 leaves 105, and the picture's own alpha has to follow the
    // marker's.
    marker->Update(0.5f);
    EXPECT_FLOAT_EQ(marker->GetAlpha(), 105.0f);
    EXPECT_EQ(marker->GetFirstImage()->GetColor().GetA(), 105);
    // Another 150 down from 105 would pass below zero; the value stops at 0 and the next update
    // rises again, by 30 in a tenth of a second.
    marker->Update(0.5f);
    EXPECT_FLOAT_EQ(marker->GetAlpha(), 0.0f);
    marker->Update(0.1f);
    EXPECT_FLOAT_EQ(marker->GetAlpha(), 30.0f);
    marker->Hide();
    EXPECT_FALSE(marker->IsVisible());
    EXPECT_FALSE(marker->IsActive());
    EXPECT_FLOAT_EQ(marker->GetAlpha(), 0.0f);
}

// Whatever the frame rate, the glow takes 30 steps a second, each the blink of the time since the last.
TEST_F(TileTest, TheHintStepsThirtyTimesASecondAtAnyFrameRate)
{
    CHintMarker* marker = CHintMarker::Create();
    Scene()->AddChild(marker);
    for (const int framesASecond : {60, 120, 30})
    {
        // Hide puts the alpha back to 0, so that each frame rate starts its count from the same
        // point.
        marker->Hide();
        marker->Show(QEL::Vector(10, 20, 0), QEL::Vector(90, 20, 0));
        // Frames that make up one step: 2 at 60 frames a second, 4 at 120 and 1 at 30.
        const int framesAStep = std::max(1, framesASecond / 30);
        for (int frame = 1; frame <= 3 * framesAStep; ++frame)
        {
            marker->Update(1.0f / float(framesASecond));
            // Whole division holds the expected value between steps: at 60 frames a second, frame
            // 1 gives no step and frames 2 and 3 give one. Three steps stay far below the cap, so
            // the glow only rises here.
            const int steps = frame / framesAStep;
            EXPECT_NEAR(marker->GetAlpha(), steps * CHintMarker::kBlinkSpeed / 30.0f, 0.01f)
                << framesASecond << " frames a second, frame " << frame;
            // The colour holds a whole number, so it may differ from the marker's alpha by a
            // fraction.
            EXPECT_NEAR(marker->GetFirstImage()->GetColor().GetA(), marker->GetAlpha(), 1.0f);
        }
    }
}
} // namespace
