/*
 * Drives image widgets from a texture path or atlas frame through to sizes, mesh corners, recorded
 * draws and pixels read back. Images are mostly made through the fixture's helpers, which put the
 * hot spot at the top-left corner, so expected corners can be written as plain offsets from the
 * origin. Textures and descriptors are written to disk before the image that names them is made,
 * and draw records are cleared just before the frame being counted. Nine-slice tests look up the
 * generated pieces by tag and compare their boxes. The last tests attach a shader program, first
 * checking the batches and then the resulting colours.
 */
#include "ui/imagetext/ImageTextFixture.h"

#include "CImageWidget.h"
#include "CTextureResource.h"
#include "CWidgetTypeRegistry.h"
#include "support/ConsoleCapture.h"
#include "support/TestShaders.h"

#include <pugixml.hpp>

#include <cmath>
#include <filesystem>

namespace
{
using namespace QEL::veltrum::ui;
using imagetexttest::Argb;
using imagetexttest::WriteSolidPng;
using imagetexttest::WriteText;
using QEL::Vector;

// A plain descriptor with one image on a 128 x 128 sheet; the attributes are given as written.
std::string PlainAtlas(const std::string& imageAttributes)
{
    // The id is the path an image asks for, while the atlas attribute names the sheet beside the
    // descriptor. No file is written at images/frame.png, so an image with that path gets its
    // pixels from the atlas.
    return "<atlas width='128' height='128'><image id='images/frame.png' atlas='sheet.png' " + imageAttributes +
           "/></atlas>";
}

// The trimmed frame of the examples: 60 x 40 pixels at the sheet's corner, drawn 10 and 20 units into a
// 100 x 80 box; its top-left 10 x 10 pixels are transparent.
const char* const kTrimmedFrame =
    "x='0' y='0' width='60' height='40' u1='0' v1='0' u2='0.46875' v2='0.3125' ox='10' oy='20' bwidth='100' "
    "bheight='80'";

// Holds the steps shared by the image and nine-slice tests: a sheet with known transparent and
// opaque areas, its descriptor, and images whose corners can be compared with plain numbers.
class ImageTest : public imagetexttest::ImageTextTest
{
  protected:
    void WriteSheet()
    {
        // The sheet starts fully transparent, so outside the 60 x 40 frame there is nothing opaque
        // for a wrong offset to hit by chance.
        std::vector<uint32_t> pixels(128 * 128, 0);
        // Pixel (x, y) is at y * 128 + x, so (15, 15) is element 1935 and opaque green. The corner
        // test needs both x and y below 10, so (5, 15) is opaque too.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                pixels[size_t(y) * 128 + size_t(x)] = (x < 10 && y < 10) ? 0u : 0xFF00FF00u;
        imagetexttest::WritePng("atlases/sheet.png", 128, 128, pixels);
    }

    void LoadAtlas(const std::string& imageAttributes)
    {
        // The sheet goes to disk before the descriptor that refers to it is loaded.
        WriteSheet();
        WriteText("atlases/test.xml", PlainAtlas(imageAttributes));
        application.GetTextureAtlases().LoadAtlas("atlases", "atlases/test.xml", "test");
    }

    // A standalone image with its top-left corner at the origin, so its local and world units agree.
    CImageWidget* MakeImage(const std::string& path = "")
    {
        CImageWidget* image = Keep(CImageWidget::Create());
        image->SetHotSpot(HS_UL, Vector());
        if (!path.empty())
            image->SetTexture(path);
        return image;
    }

    // The mesh's corners (top-left, top-right, bottom-left, bottom-right) after a build with no parent.
    static const QEL::Vertex* BuiltCorners(CImageWidget* image)
    {
        // The returned pointer leads into the image's own mesh, so a test that compares two builds
        // copies the first corners out before building again.
        image->BuildMesh(QEL::CMatrix::Identity());
        return image->GetMesh().GetVertices();
    }
};

// An 8 x 4 texture gives corners from (0, 0) to (8, 4) and a window of exactly 0 to 1. An
// uncropped whole texture gets no half-texel inset, unlike the cropped ones further down.
TEST_F(ImageTest, AWholeTextureGivesItsSizeAndTheFullWindow)
{
    WriteSolidPng("images/bar.png", 8, 4, 0xFFFF0000u);
    CImageWidget* image = MakeImage("images/bar.png");
    EXPECT_EQ(image->GetSize().x, 8.0f);
    EXPECT_EQ(image->GetSize().y, 4.0f);
    EXPECT_EQ(image->GetQuadSize().x, 8.0f);
    EXPECT_FALSE(image->IsAtlas());
    EXPECT_EQ(image->GetTexturePath(), "images/bar.png");
    ASSERT_NE(image->GetTextureResource(), nullptr);
    EXPECT_EQ(image->GetTextureResource()->GetUseCount(), 1);
    const QEL::Vertex* corners = BuiltCorners(image);
    EXPECT_FLOAT_EQ(corners[0].x, 0.0f);
    EXPECT_FLOAT_EQ(corners[3].x, 8.0f);
    EXPECT_FLOAT_EQ(corners[3].y, 4.0f);
    EXPECT_EQ(corners[0].u, 0.0f);
    EXPECT_EQ(corners[3].u, 1.0f);
    EXPECT_EQ(corners[3].v, 1.0f);
}

TEST_F(ImageTest, EverySetTextureGivesBackThePreviousResource)
{
    WriteSolidPng("images/a.png", 4, 4, 0xFFFFFFFFu);
    WriteSolidPng("images/b.png", 2, 2, 0xFFFFFFFFu);
    CImageWidget* image = MakeImage("images/a.png");
    QEL::CTextureResource* first = image->GetTextureResource();
    image->SetTexture("images/b.png");
    // The old resource is still read after its count has dropped to 0, so this relies on an unused
    // resource staying in memory rather than being deleted with its last user.
    EXPECT_EQ(first->GetUseCount(), 0);
    EXPECT_EQ(image->GetTextureResource()->GetUseCount(), 1);
    EXPECT_EQ(image->GetSize().x, 2.0f);
}

TEST_F(ImageTest, AMissingTextureShowsTheFallback)
{
    qeltest::ConsoleCapture console;
    CImageWidget* image = MakeImage("images/none.png");
    EXPECT_EQ(image->GetSize().x, 32.0f);
    EXPECT_EQ(image->GetSize().y, 32.0f);
    ASSERT_NE(image->GetTexture(), nullptr);
    EXPECT_EQ(image->GetTexture(), application.GetTextureManager().GetFallbackTexture());
    // The two failures are checked at different levels: the missing png must show the fallback
    // texture, while the tga path must get the shared fallback resource itself.
    CImageWidget* unknownKind = MakeImage("images/none.tga");
    EXPECT_EQ(unknownKind->GetTextureResource(), application.GetResourceManager().GetFallbackTextureResource());
    // An atlas frame that falls back shows the whole fallback texture, not the frame's window of it.
    LoadAtlas(kTrimmedFrame);
    CImageWidget* frame = MakeImage("images/frame.png");
    // Going from a trimmed frame to the fallback has to reset what the frame left behind: u2 from
    // about 0.47 to 1, the quad offset from 10 to 0 and the size from 100 to 32.
    frame->SetTexture("images/none.tga");
    EXPECT_FALSE(frame->IsAtlas());
    EXPECT_EQ(frame->GetU2(), 1.0f);
    EXPECT_EQ(frame->GetV2(), 1.0f);
    EXPECT_EQ(frame->GetQuadOffset().x, 0.0f);
    EXPECT_EQ(frame->GetSize().x, 32.0f);
}

TEST_F(ImageTest, SettingANullResourceStopsDrawingTheOldOne)
{
    WriteSolidPng("images/a.png", 4, 4, 0xFFFFFFFFu);
    CBaseWidget* root = MakeRoot();
    CImageWidget* image = CImageWidget::Create();
    image->SetTexture("images/a.png");
    root->AddChild(image);
    // The resource is remembered first because the image no longer gives access to it once null is
    // set, and its use count still has to be checked.
    QEL::CTextureResource* held = image->GetTextureResource();
    image->SetTextureResource(nullptr);
    EXPECT_EQ(held->GetUseCount(), 0);
    EXPECT_EQ(image->GetTextureResource(), nullptr);
    EXPECT_EQ(image->GetTexture(), nullptr);
    Recorder()->ClearRecords();
    DrawFrame(root);
    // An image without a resource still draws its quad, so one draw is expected, with no texture
    // bound instead of the previous one.
    ASSERT_EQ(Recorder()->Draws().size(), 1u);
    EXPECT_EQ(Recorder()->Draws()[0].texture, nullptr);
}

TEST_F(ImageTest, ATrimmedAtlasFrameMeasuresUntrimmedAndDrawsItsQuadAtTheTrimOffset)
{
    LoadAtlas(kTrimmedFrame);
    CImageWidget* image = MakeImage("images/frame.png");
    EXPECT_TRUE(image->IsAtlas());
    EXPECT_EQ(image->GetSize().x, 100.0f);
    EXPECT_EQ(image->GetSize().y, 80.0f);
    EXPECT_EQ(image->GetOriginalSize().x, 100.0f);
    EXPECT_EQ(image->GetQuadSize().x, 60.0f);
    EXPECT_EQ(image->GetQuadSize().y, 40.0f);
    EXPECT_EQ(image->GetTextureResource()->GetName(), "atlases/sheet.png");
    // The quad starts at the trim offset (10, 20) and is 60 x 40, so it ends at (70, 60) inside
    // the 100 x 80 box. The window is widened by half a texel on each side: 60 / 128 = 0.46875
    // becomes 60.5 / 128, and 0 becomes -0.5 / 128.
    const QEL::Vertex* corners = BuiltCorners(image);
    EXPECT_FLOAT_EQ(corners[0].x, 10.0f);
    EXPECT_FLOAT_EQ(corners[0].y, 20.0f);
    EXPECT_FLOAT_EQ(corners[3].x, 70.0f);
    EXPECT_FLOAT_EQ(corners[3].y, 60.0f);
    EXPECT_FLOAT_EQ(corners[0].u, -0.5f / 128.0f);
    EXPECT_FLOAT_EQ(corners[3].u, 0.46875f + 0.5f / 128.0f);
}

TEST_F(ImageTest, TheAlphaHitTestSubtractsTheTrimOffsetBeforeReadingTheMask)
{
    LoadAtlas(kTrimmedFrame);
    CImageWidget* image = MakeImage("images/frame.png");
    const QEL::CAlphaHitMask* mask = image->BuildAlphaHitMask();
    ASSERT_NE(mask, nullptr);
    // The mask covers the widened window: half a texel on either side makes 60 into 61 and 40 into
    // 41.
    EXPECT_EQ(mask->GetWidth(), 61);
    EXPECT_EQ(mask->GetHeight(), 41);
    image->SetAlphaHitTest(true);
    struct Case
    {
        Vector point;
        bool hits;
    };
    // Subtracting the offset (10, 20) turns (25, 35) into (15, 15), which is opaque, and (15, 25)
    // into (5, 5), which is transparent. Likewise (5, 5) becomes (-5, -15) and (75, 65) becomes
    // (65, 45), both outside the mask, and these must miss rather than read past its edges.
    const Case cases[] = {
        {{25, 35, 0}, true},  // the frame's pixel (15, 15)
        {{15, 25, 0}, false}, // inside the transparent corner
        {{5, 5, 0}, false},   // in the box, before the trimmed frame
        {{75, 65, 0}, false}, // in the box, past the trimmed frame
        {{110, 10, 0}, false} // outside the box
    };
    for (const Case& c : cases)
        EXPECT_EQ(image->IsPointInside(c.point), c.hits) << c.point.x << ", " << c.point.y;
    image->SetAlphaHitTest(false);
    // The same point missed with the mask in use; without it the untrimmed box alone decides.
    EXPECT_TRUE(image->IsPointInside(Vector(15, 25, 0)));
}

TEST_F(ImageTest, AnAtlasFrameWithoutUntrimmedSizesTakesItsOwnSize)
{
    // With no bwidth and bheight the frame's width and height stand in for the untrimmed size, so
    // the box is 60 x 40 instead of empty.
    LoadAtlas("width='60' height='40' u1='0' v1='0' u2='0.46875' v2='0.3125'");
    CImageWidget* image = MakeImage("images/frame.png");
    EXPECT_EQ(image->GetSize().x, 60.0f);
    EXPECT_EQ(image->GetSize().y, 40.0f);
    EXPECT_EQ(image->GetOriginalSize().x, 60.0f);
    // Half of the 60 units leaves 30, and the original size follows the crop as well.
    image->SetCrop(0.5f, 1.0f, false);
    EXPECT_EQ(image->GetSize().x, 30.0f);
    EXPECT_EQ(image->GetOriginalSize().x, 30.0f);
}

TEST_F(ImageTest, CropShowsTheAskedFractionOfWholeTexturesAndAtlasFrames)
{
    WriteSolidPng("images/bar.png", 200, 40, 0xFFFFFFFFu);
    LoadAtlas(kTrimmedFrame);
    struct Case
    {
        const char* path;
        float fx, fy;
        bool fromBottom;
        float u1, v1, u2, v2;
        float width, height, quadWidth, quadHeight;
    };
    // An atlas frame's window reaches half a texel beyond the frame on every side, and a crop
    // takes its fraction of this widened window.
    const float atlasU1 = -0.5f / 128, atlasU2 = 0.46875f + 0.5f / 128;
    const float atlasV1 = -0.5f / 128, atlasV2 = 0.3125f + 0.5f / 128;
    // Whole textures are inset by half a texel: 0.5 / 200 = 0.0025 across and 0.5 / 40 = 0.0125
    // down. The bottom quarter therefore runs from 0.75 + 0.0125 = 0.7625 to 1 - 0.0125 = 0.9875,
    // and the top quarter ends at 0.25 - 0.0125 = 0.2375. For the trimmed frame the fraction
    // applies to box and quad alike: half of 100 and 60 gives 50 and 30, a quarter of 80 and 40
    // gives 20 and 10.
    const Case cases[] = {
        {"images/bar.png", 0.5f, 1.0f, false, 0.0025f, 0.0125f, 0.4975f, 0.9875f, 100, 40, 100, 40},
        {"images/bar.png", 1.0f, 0.25f, true, 0.0025f, 0.7625f, 0.9975f, 0.9875f, 200, 10, 200, 10},
        {"images/bar.png", 1.0f, 0.25f, false, 0.0025f, 0.0125f, 0.9975f, 0.2375f, 200, 10, 200, 10},
        {"images/frame.png", 0.5f, 1.0f, false, atlasU1, atlasV1, atlasU1 + (atlasU2 - atlasU1) * 0.5f, atlasV2, 50,
         80, 30, 40},
        {"images/frame.png", 1.0f, 0.25f, true, atlasU1, atlasV2 - (atlasV2 - atlasV1) * 0.25f, atlasU2, atlasV2, 100,
         20, 60, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.fx) + " " + std::to_string(c.fy));
        CImageWidget* image = MakeImage(c.path);
        image->SetCrop(c.fx, c.fy, c.fromBottom);
        EXPECT_NEAR(image->GetU1(), c.u1, 1e-6);
        EXPECT_NEAR(image->GetV1(), c.v1, 1e-6);
        EXPECT_NEAR(image->GetU2(), c.u2, 1e-6);
        EXPECT_NEAR(image->GetV2(), c.v2, 1e-6);
        EXPECT_FLOAT_EQ(image->GetSize().x, c.width);
        EXPECT_FLOAT_EQ(image->GetSize().y, c.height);
        EXPECT_FLOAT_EQ(image->GetQuadSize().x, c.quadWidth);
        EXPECT_FLOAT_EQ(image->GetQuadSize().y, c.quadHeight);
        // A later crop starts again from the whole frame.
        image->SetCrop(1.0f, 1.0f, false);
        EXPECT_FLOAT_EQ(image->GetSize().x, image->IsAtlas() ? 100.0f : 200.0f);
    }
}

TEST_F(ImageTest, LocaleMarkersBecomeTheLanguageBeforeTheResourcesMapApplies)
{
    UseLocale("de");
    WriteText("edition.xml", "<elements><element id='edition' type='string' value='demo'/></elements>");
    WriteText("xml/editions/demo/resources_map.xml",
              "<resources><resource path='images/de/title_de.png' real_path='images/demo_title.png'/></resources>");
    // The edition's value, demo, picks the folder below xml/editions. The map has to be loaded
    // before the title image is made, since the path is resolved when the texture is set.
    application.GetResourcesMap().Load("edition.xml", "xml/editions", application.GetResourceManager());
    WriteSolidPng("images/de/logo_de.png", 6, 3, 0xFFFFFFFFu);
    WriteSolidPng("images/demo_title.png", 5, 2, 0xFFFFFFFFu);

    CImageWidget* logo = MakeImage("images/%LOCALE%/logo_%LOCALE%.png");
    EXPECT_EQ(logo->GetTextureResource()->GetName(), "images/de/logo_de.png");
    EXPECT_EQ(logo->GetSize().x, 6.0f);
    // The image keeps the path as it was given, markers included; only the resource's name shows
    // the resolved one.
    EXPECT_EQ(logo->GetTexturePath(), "images/%LOCALE%/logo_%LOCALE%.png");
    // The map's key is the path with the language already filled in, images/de/title_de.png.
    // Looked up with its markers still in place, the path would match no entry and the demo title
    // would not be found.
    CImageWidget* title = MakeImage("images/%LOCALE%/title_%LOCALE%.png");
    EXPECT_EQ(title->GetTextureResource()->GetName(), "images/demo_title.png");
}

TEST_F(ImageTest, ALocaleThatIsNoLanguageCodeNeverReachesAPath)
{
    // The localisation accepts a language whose folder exists, and "localization/../secret" does.
    std::filesystem::create_directories("secret");
    UseLocale("../secret");
    // Makes sure the odd locale was really accepted; otherwise the image would show the English
    // file for another reason and the test would prove nothing.
    ASSERT_EQ(application.GetLocalization().GetLocale(), "../secret");
    // Pasted in as it is, the locale would give images/../secret/logo.png, which is this file. The
    // 7 x 7 picture exists so that such a path would succeed and show up in the resource's name.
    WriteSolidPng("secret/logo.png", 7, 7, 0xFFFFFFFFu);
    WriteSolidPng("images/en/logo.png", 3, 3, 0xFFFFFFFFu);
    qeltest::ConsoleCapture console;
    CImageWidget* image = MakeImage("images/%LOCALE%/logo.png");
    EXPECT_EQ(image->GetTextureResource()->GetName(), "images/en/logo.png");
    EXPECT_EQ(console.Lines(), std::vector<std::string>{
                                   "ERROR: Locale \"../secret\" is no language code - \"en\" is used in paths"});
}

TEST_F(ImageTest, MeshWarpOffsetsTheCornersItNames)
{
    WriteSolidPng("images/a.png", 10, 10, 0xFFFFFFFFu);
    struct Case
    {
        const char* text;
        float offsets[4][2];
        size_t consoleLines;
    };
    // Items are separated by semicolons and go to the corners in mesh order: top-left, top-right,
    // bottom-left, bottom-right. A fifth item is ignored, and corners without an item stay put. An
    // item with three fields, such as "1,2,3" or "1,,2", moves nothing and prints nothing, while
    // one whose number cannot be read moves nothing but prints one line.
    const Case cases[] = {
        {"0,0;10,0;0,0;10,0", {{0, 0}, {10, 0}, {0, 0}, {10, 0}}, 0},
        {"1,2;3,4;5,6;7,8;9,9", {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, 0},
        {"1,2,3;4,5", {{0, 0}, {4, 5}, {0, 0}, {0, 0}}, 0},
        {"x,1;2,2", {{0, 0}, {2, 2}, {0, 0}, {0, 0}}, 1},
        // An empty item keeps its corner's place, so the items after it still reach their own corners.
        {";10,0;;10,0", {{0, 0}, {10, 0}, {0, 0}, {10, 0}}, 0},
        {"1,,2;3,4", {{0, 0}, {3, 4}, {0, 0}, {0, 0}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CImageWidget* image = MakeImage("images/a.png");
        const QEL::Vertex* plain = BuiltCorners(image);
        // The unwarped corners are copied because the second build writes to the same mesh;
        // comparing through the pointers would give offsets of 0.
        float plainX[4], plainY[4];
        for (int i = 0; i < 4; ++i)
        {
            plainX[i] = plain[i].x;
            plainY[i] = plain[i].y;
        }
        // Capturing starts after the image is made, so the count covers only the lines from
        // reading the warp text.
        qeltest::ConsoleCapture console;
        image->SetMeshWarp(c.text);
        EXPECT_EQ(console.Lines().size(), c.consoleLines);
        const QEL::Vertex* warped = BuiltCorners(image);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(warped[i].x - plainX[i], c.offsets[i][0]) << "corner " << i;
            EXPECT_FLOAT_EQ(warped[i].y - plainY[i], c.offsets[i][1]) << "corner " << i;
        }
    }
}

TEST_F(ImageTest, ChangingTheWrapFlagFlushesOnceAndSwitchesAddressing)
{
    WriteSolidPng("images/a.png", 4, 4, 0xFFFFFFFFu);
    struct Case
    {
        bool firstWraps, secondWraps;
        size_t draws;
    };
    // Two images with one texture share a draw as long as their wrap flags agree. Only a change
    // between them ends the batch, which gives the second draw.
    const Case cases[] = {{false, true, 2}, {true, true, 1}, {false, false, 1}};
    for (const Case& c : cases)
    {
        CBaseWidget* root = MakeRoot();
        for (bool wraps : {c.firstWraps, c.secondWraps})
        {
            CImageWidget* image = CImageWidget::Create();
            image->SetTexture("images/a.png");
            image->SetWrap(wraps);
            root->AddChild(image);
        }
        Recorder()->ClearRecords();
        DrawFrame(root);
        ASSERT_EQ(Recorder()->Draws().size(), c.draws);
        // The last draw holds the second image in every case, so its sampler has to match the
        // second flag.
        const auto& last = Recorder()->Draws().back().states.sampler[0];
        const uint32_t expected = c.secondWraps ? platform::gfx::AddressWrap : platform::gfx::AddressClamp;
        EXPECT_EQ(last[size_t(platform::gfx::SamplerState::AddressU)], expected);
        EXPECT_EQ(last[size_t(platform::gfx::SamplerState::AddressV)], expected);
        root->Destroy();
    }
}

TEST_F(ImageTest, OffscreenImagesAreSkippedOnlyWhenCullingIsOn)
{
    WriteSolidPng("images/a.png", 20, 20, 0xFFFFFFFFu);
    CBaseWidget* root = MakeRoot();
    struct Case
    {
        float x, y;
        bool cull;
        bool drawn;
    };
    // A 20 unit image at x = -200 ends at -180, left of the screen, and one at 2000 starts beyond
    // its right edge. The image at (1356, 758) still counts as visible and guards against culling
    // too early at the bottom-right. The third case shows that the same off-screen place is drawn
    // when culling is off.
    const Case cases[] = {{100, 100, true, true}, {-200, 100, true, false}, {-200, 100, false, true},
                          {2000, 100, true, false}, {1356, 758, true, true}};
    for (const Case& c : cases)
    {
        CImageWidget* image = CImageWidget::Create();
        image->SetTexture("images/a.png");
        image->SetHotSpot(HS_UL, Vector());
        image->SetAnchor(HS_UL);
        image->SetPositionF(c.x, c.y, 0.0f);
        image->SetCullOffscreen(c.cull);
        root->AddChild(image);
        Recorder()->ClearRecords();
        DrawFrame(root);
        // One quad is two triangles, so a culled image leaves the frame's count at 0.
        EXPECT_EQ(application.GetRender().GetFrameTriangleCount(), c.drawn ? 2 : 0) << c.x << ", " << c.y;
        // The image is taken out again so that the next case counts a single image.
        root->RemoveChild(image);
        image->Destroy();
    }
}

TEST_F(ImageTest, AnImageMovedWhileCulledDrawsWhereItIsOnceDrawnAgain)
{
    WriteSolidPng("images/a.png", 20, 20, 0xFFFFFFFFu);
    CBaseWidget* root = MakeRoot();
    CImageWidget* image = CImageWidget::Create();
    image->SetTexture("images/a.png");
    image->SetHotSpot(HS_UL, Vector());
    image->SetAnchor(HS_UL);
    image->SetPositionF(100.0f, 100.0f, 0.0f);
    image->SetCullOffscreen(true);
    root->AddChild(image);
    DrawFrame(root);
    const float drawnX = image->GetMesh().GetVertices()[0].x;

    // The frame drawn here skips the image, but the move must not be forgotten with it. If the
    // skipped frame marked the mesh as up to date, the later one would still show the corners for
    // x = 100.
    image->SetPositionF(-200.0f, 100.0f, 0.0f);
    DrawFrame(root);
    image->SetCullOffscreen(false);
    DrawFrame(root);
    // From 100 to -200 is a shift of -300. Comparing with the earlier corner keeps the test
    // independent of where the root puts its origin.
    EXPECT_FLOAT_EQ(image->GetMesh().GetVertices()[0].x, drawnX - 300.0f);
    root->Destroy();
}

TEST_F(ImageTest, TheScreenReaderMakesImagesFromTheirAttributes)
{
    WriteSolidPng("images/a.png", 12, 6, 0xFFFFFFFFu);
    WriteText("xml/screen.xml", "<screen><object type='image' texture='images/a.png' mesh_warp='0,0;4,0'/>"
                                "<object type='image' texture='images/a.png' scale9='1' width='40' height='30'/>"
                                "</screen>");
    CBaseWidget* root = MakeRoot();
    root->LoadFromXML("xml/screen.xml");
    ASSERT_EQ(root->GetChildren().size(), 2u);
    auto* plain = dynamic_cast<CImageWidget*>(root->GetChildren()[0]);
    auto* sliced = dynamic_cast<CImageWidget*>(root->GetChildren()[1]);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(sliced, nullptr);
    EXPECT_EQ(plain->GetSize().x, 12.0f);
    // The warp text names two corners, and the second item, "4,0", belongs to corner 1, the
    // top-right.
    EXPECT_EQ(plain->GetMesh().cornerOffsets[1].x, 4.0f);
    EXPECT_TRUE(sliced->IsScale9Mode());
    // The size from the attributes wins over the texture's 12 x 6, and since it is larger in both
    // directions the nine-slice minimum does not change it.
    EXPECT_EQ(sliced->GetSize().x, 40.0f);
    EXPECT_EQ(sliced->GetSize().y, 30.0f);
    ASSERT_NE(sliced->GetNineSliceContainer(), nullptr);
    EXPECT_EQ(sliced->GetNineSliceContainer()->GetParent(), sliced);
}

// Nine-slice layouts: the box of each piece on screen (x, y, width, height) and whether it shows.
struct PieceBox
{
    float x, y, width, height;
    bool visible;
};

// Adds lookups and box checks for the nine pieces, numbered row by row: 0 is the top-left, 4 the
// centre and 8 the bottom-right.
class NineSliceTest : public ImageTest
{
  protected:
    CImageWidget* MakeSliced(float width, float height)
    {
        // A 32 x 32 texture has its middle at 16, which is where the 15 and 16 unit borders in the
        // expected boxes come from.
        WriteSolidPng("images/frame32.png", 32, 32, 0xFFFFFFFFu);
        CImageWidget* image = MakeImage("images/frame32.png");
        image->SetScale9(true);
        image->SetSizeF(width, height, 0.0f);
        return image;
    }

    static CImageWidget* Piece(CImageWidget* image, int index)
    {
        CBaseWidget* container = image->GetNineSliceContainer();
        // Pieces are tagged from -20000 to -19992 and are direct children of the container, so the
        // lookup does not go deeper. An image that has no container yet gives null.
        return container ? dynamic_cast<CImageWidget*>(container->GetChildByTag(-20000 + index, false)) : nullptr;
    }

    void ExpectPieces(CImageWidget* image, const PieceBox (&expected)[9])
    {
        for (int index = 0; index < 9; ++index)
        {
            SCOPED_TRACE("piece " + std::to_string(index));
            CImageWidget* piece = Piece(image, index);
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(piece->IsVisible(), expected[index].visible);
            // A hidden piece's box is not compared, so the zeros in the tables only fill the place
            // and say nothing about its size.
            if (!expected[index].visible)
                continue;
            // The polygon is brought up to date before it is read, as no frame has been drawn. Its
            // corners go round the box, so the one opposite corner 0 is corner 2, whereas in the
            // mesh it is corner 3.
            piece->UpdateCornerQuad();
            const std::vector<Vector>& corners = piece->GetHitPolygon();
            EXPECT_FLOAT_EQ(corners[0].x, expected[index].x);
            EXPECT_FLOAT_EQ(corners[0].y, expected[index].y);
            EXPECT_FLOAT_EQ(corners[2].x - corners[0].x, expected[index].width);
            EXPECT_FLOAT_EQ(corners[2].y - corners[0].y, expected[index].height);
        }
    }
};

TEST_F(NineSliceTest, AStretchedImageKeepsItsCornersAndStretchesTheMiddle)
{
    CImageWidget* image = MakeSliced(64, 64);
    ASSERT_NE(image->GetNineSliceContainer(), nullptr);
    // Made in code, the image still attaches its pieces' container.
    EXPECT_EQ(image->GetNineSliceContainer()->GetParent(), image);
    // The near border is one texel short of the half, 15, and the far border is the full half, 16.
    // The middle takes the rest, 64 - 15 - 16 = 33, so the far pieces start at 15 + 33 = 48.
    const PieceBox expected[9] = {
        {0, 0, 15, 15, true},   {15, 0, 33, 15, true},  {48, 0, 16, 15, true},
        {0, 15, 15, 33, true},  {15, 15, 33, 33, true}, {48, 15, 16, 33, true},
        {0, 48, 15, 16, true},  {15, 48, 33, 16, true}, {48, 48, 16, 16, true},
    };
    ExpectPieces(image, expected);
    // The corners show the texture up to a texel before its middle; the centre shows one texel.
    EXPECT_FLOAT_EQ(Piece(image, 0)->GetU1(), 0.5f / 32);
    // This edge is 15 / 32 = 0.46875, matching the piece's 15 units on screen, and the centre's
    // window begins at the same value, so no texel is skipped between them.
    EXPECT_FLOAT_EQ(Piece(image, 0)->GetU2(), 0.5f - 1.0f / 32);
    EXPECT_FLOAT_EQ(Piece(image, 4)->GetU1(), 0.5f - 1.0f / 32);
    EXPECT_FLOAT_EQ(Piece(image, 4)->GetU2(), 0.5f);
    EXPECT_FLOAT_EQ(Piece(image, 8)->GetU2(), 1.0f - 0.5f / 32);
}

TEST_F(NineSliceTest, AnImageSmallerThanItsTextureGrowsToItAndHidesTheMiddle)
{
    CImageWidget* image = MakeSliced(20, 20);
    EXPECT_EQ(image->GetSize().x, 32.0f);
    EXPECT_EQ(image->GetSize().y, 32.0f);
    // With 32 units there is nothing to stretch, so the four corner pieces take a full 16 x 16
    // each and meet in the middle. The near corners are 16 here and not 15, or a one unit gap
    // would remain.
    const PieceBox expected[9] = {
        {0, 0, 16, 16, true},  {0, 0, 0, 0, false}, {16, 0, 16, 16, true}, {0, 0, 0, 0, false}, {0, 0, 0, 0, false},
        {0, 0, 0, 0, false},   {0, 16, 16, 16, true}, {0, 0, 0, 0, false}, {16, 16, 16, 16, true},
    };
    ExpectPieces(image, expected);
}

TEST_F(NineSliceTest, AWideLowImageStretchesOnlyAcross)
{
    CImageWidget* image = MakeSliced(64, 20);
    EXPECT_EQ(image->GetSize().x, 64.0f);
    EXPECT_EQ(image->GetSize().y, 32.0f);
    // Across, the split is 15 + 33 + 16 = 64 as before. Down, the height has grown from 20 to the
    // texture's 32, so the outer columns are covered by two pieces of 16 and their middle pieces 3
    // and 5 are hidden. The middle column keeps a top piece of 15, and the centre fills the one
    // unit left before the bottom piece at 16.
    const PieceBox expected[9] = {
        {0, 0, 15, 16, true},  {15, 0, 33, 15, true},  {48, 0, 16, 16, true},
        {0, 0, 0, 0, false},   {15, 15, 33, 1, true},  {0, 0, 0, 0, false},
        {0, 16, 15, 16, true}, {15, 16, 33, 16, true}, {48, 16, 16, 16, true},
    };
    ExpectPieces(image, expected);
}

TEST_F(NineSliceTest, ResizingReusesThePiecesAndTurningItOffHidesThem)
{
    CImageWidget* image = MakeSliced(64, 64);
    CImageWidget* centre = Piece(image, 4);
    // Counted after the first layout, when the pieces exist, so any widget made by the resize
    // would show as a difference.
    const size_t live = CWidgetPool::GetInstance().GetLiveCount();
    image->SetSizeF(100, 40, 0.0f);
    EXPECT_EQ(Piece(image, 4), centre);
    EXPECT_EQ(CWidgetPool::GetInstance().GetLiveCount(), live);
    centre->UpdateCornerQuad();
    // The centre is now 100 - 15 - 16 = 69 wide.
    EXPECT_FLOAT_EQ(centre->GetHitPolygon()[2].x - centre->GetHitPolygon()[0].x, 69.0f);
    image->SetScale9(false);
    // Turning the mode off hides the container but keeps it, as it can still be reached here.
    EXPECT_FALSE(image->GetNineSliceContainer()->IsVisible());
}

TEST_F(NineSliceTest, ANineSliceImageDrawsOnlyItsPieces)
{
    CBaseWidget* root = MakeRoot();
    CImageWidget* image = MakeSliced(64, 64);
    root->AddChild(image);
    Recorder()->ClearRecords();
    DrawFrame(root);
    // Nine pieces of two triangles make 18; the image's own quad drawn as well would make it 20.
    // At the smaller size only the four corners show, which makes 8.
    EXPECT_EQ(application.GetRender().GetFrameTriangleCount(), 18);
    image->SetSizeF(20, 20, 0.0f);
    DrawFrame(root);
    EXPECT_EQ(application.GetRender().GetFrameTriangleCount(), 8);
}
} // namespace

namespace
{
using qeltest::kInvertingPixelShader;
using qeltest::kInvertingVertexShader;

TEST_F(ImageTest, AnImageWithShadersDrawsInABatchOfItsOwnAndLeavesNoShaderBehind)
{
    WriteSolidPng("images/a.png", 4, 4, 0xFFFFFFFFu);
    ImageShaderSet shaders;
    ASSERT_EQ(application.GetRender().GetDevice()->CreateShaderProgram(kInvertingVertexShader, kInvertingPixelShader,
                                                                       &shaders.program),
              platform::gfx::Result::Ok);
    CBaseWidget* root = MakeRoot();
    for (int i = 0; i < 3; ++i)
    {
        CImageWidget* image = CImageWidget::Create();
        image->SetTexture("images/a.png");
        if (i == 1)
            image->SetShaderSet(&shaders);
        root->AddChild(image);
    }
    Recorder()->ClearRecords();
    DrawFrame(root);
    const auto& draws = Recorder()->Draws();
    // Three images with one texture and equal settings would fit in one batch. The shader on the
    // middle one forces a flush before and after it, and the last draw having no program shows
    // that it was unbound again.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].states.program, nullptr);
    EXPECT_EQ(draws[1].states.program, shaders.program);
    EXPECT_EQ(draws[2].states.program, nullptr);
    EXPECT_EQ(draws[1].primitiveCount, 2u);
    // The projection is handed to the program under this exact name, so a shader for images has to
    // declare its matrix as worldViewProj.
    ASSERT_EQ(shaders.program->Matrices().count("worldViewProj"), 1u);
    EXPECT_EQ(shaders.program->Matrices().at("worldViewProj"), application.GetRender().GetWorldViewProjection());
}

class ImagePixelsTest : public imagetexttest::ImageTextTest
{
  protected:
    // 64 x 32 leaves room for two 16 x 16 images next to each other.
    ImagePixelsTest() : ImageTextTest(true, 64, 32) {}
};

TEST_F(ImagePixelsTest, ShadersOfAnImagesOwnShapeItsPixels)
{
    WriteSolidPng("images/a.png", 16, 16, Argb(255, 0x10, 0x20, 0x30));
    ImageShaderSet shaders;
    ASSERT_EQ(application.GetRender().GetDevice()->CreateShaderProgram(kInvertingVertexShader, kInvertingPixelShader,
                                                                       &shaders.program),
              platform::gfx::Result::Ok)
        << application.GetRender().GetDevice()->LastError();
    CBaseWidget* root = MakeRoot();
    for (int i = 0; i < 2; ++i)
    {
        CImageWidget* image = CImageWidget::Create();
        image->SetTexture("images/a.png");
        image->SetHotSpot(HS_UL, Vector());
        image->SetAnchor(HS_UL);
        // The images cover x from 8 to 24 and from 40 to 56, and y from 8 to 24. The pixels read
        // at (16, 16) and (48, 16) are thus in their middles, away from any filtered edge.
        image->SetPositionF(8.0f + 32.0f * float(i), 8.0f, 0.0f);
        if (i == 0)
            image->SetShaderSet(&shaders);
        root->AddChild(image);
    }
    DrawFrame(root);
    ReadBack();
    // Each colour channel is taken from 255: 0x10 gives 0xEF, 0x20 gives 0xDF and 0x30 gives 0xCF,
    // while alpha stays at 255. The second image, drawn after it without shaders, must keep its
    // plain colour.
    EXPECT_EQ(PixelAt(16, 16), Argb(255, 0xEF, 0xDF, 0xCF));
    EXPECT_EQ(PixelAt(48, 16), Argb(255, 0x10, 0x20, 0x30));
}
} // namespace
