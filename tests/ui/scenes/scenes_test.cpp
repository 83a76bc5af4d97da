/*
 * Checks the scene manager from outside: switching and reloading scenes, the statistics overlay,
 * the developer keys, the custom cursor and the replay of pointer events. Tests reach it through a
 * singleton that the fixture builds anew, and most drive it with Frame, which updates, draws, ends
 * the frame and then flushes the widget pool. The current scene changes as soon as a switch is
 * asked for, while the old scene is only marked and stays alive until the flush. Expectations
 * therefore depend on which side of a Frame they stand. Configuration comes in as XML text and
 * held keys through the test application's input manager.
 */
#include "ui/widgets/WidgetFixture.h"

#include "CResourceManager.h"
#include "CScenesManager.h"
#include "IResource.h"
#include "CStatisticsOverlay.h"
#include "EngineUtils.h"
#include "CTextWidget.h"
#include "support/ConsoleCapture.h"
#include "support/TestFont.h"
#include "support/TestNames.h"

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <regex>

namespace
{
using namespace QEL::veltrum::ui;
using QEL::Vector;
using QEL::veltrum::managers::CScenesManager;
using qeltest::ProbeWidget;

// Codes as the manager's key handlers take them; the letters equal their upper-case ASCII codes,
// so F is 70 and V is 86.
constexpr int kKeyShift = 16;
constexpr int kKeyGrave = 192;
constexpr int kKeyF = 70;
constexpr int kKeyK = 75;
constexpr int kKeyR = 82;
constexpr int kKeyV = 86;

// A scene with no content of its own that counts its Init and Restart calls, which lets a test
// tell a rebuilt scene from an untouched one.
class TestScene : public CBaseWidget
{
  public:
    // Calls Init itself, so a fresh scene already has inits == 1. The pool deletes the scene once
    // it is marked, so it has to live on the heap and a test must not delete it.
    static TestScene* Make(const std::string& name)
    {
        auto* scene = new TestScene();
        scene->Init();
        CWidgetPool::GetInstance().Add(scene);
        scene->SetName(name);
        return scene;
    }
    // Neither override calls the base class, so the counters are all that these calls change.
    void Init() override { ++inits; }
    void Restart() override { ++restarts; }
    int inits = 0;
    int restarts = 0;
};

// Gives each test a manager with a root and an overlay but no scene of its own.
class ScenesTest : public qeltest::WidgetTest
{
  protected:
    ScenesTest()
    {
        // Deleting a null pointer does nothing, so this works whether or not a manager exists
        // already. It has to come before GetInstance, or scenes and settings of an earlier user of
        // the singleton would carry over.
        delete g_ScenesManager;
        manager = &CScenesManager::GetInstance();
        manager->InitRoot();
    }
    ~ScenesTest() override
    {
        // The order matters: the scene is let go while the root still stands, and the root is
        // reached through the manager, so the manager goes last.
        manager->SetScene(nullptr);
        manager->GetRoot()->Destroy();
        delete g_ScenesManager;
    }

    // Feeds the running configuration from text. XML allows one top element, so the wrapper lets a
    // caller pass several sibling elements in one string.
    void SetConfig(const std::string& elements)
    {
        pugi::xml_document document;
        document.load_string(("<elements>" + elements + "</elements>").c_str());
        application.GetConfig().ParseElements(document.document_element());
    }

    // One drawn frame as the application runs it.
    void Frame(float dt = 0.016f)
    {
        // Waiting changes such as a reload are applied in EndFrame, after the draw. The flush
        // comes last so that widgets marked for deletion in an earlier step stay valid until
        // nothing walks over them.
        manager->Update(dt);
        renderState.Reset();
        manager->Draw(renderState);
        manager->EndFrame();
        CWidgetPool::GetInstance().Flush();
    }

    // Points to the singleton. A test that deletes and rebuilds the manager must store the new
    // pointer here, because the destructor uses it.
    CScenesManager* manager = nullptr;
};

TEST_F(ScenesTest, SwitchingReplacesTheSceneAndKeepsTheOverlayOnTop)
{
    TestScene* first = TestScene::Make("first");
    TestScene* second = TestScene::Make("second");
    manager->RegisterSceneCreator("first", [&] { return first; });
    manager->RegisterSceneCreator("second", [&] { return second; });
    manager->SwitchScene("first");
    EXPECT_EQ(manager->GetCurrentScene(), first);
    EXPECT_EQ(first->GetParent(), manager->GetRoot());
    EXPECT_TRUE(first->IsCatchTouch());
    // The end of the child list is the top-most place, so the overlay has to be the last child
    // after each switch.
    EXPECT_EQ(manager->GetRoot()->GetChildren().back(), manager->GetOverlay());

    bool firstDeleted = false;
    first->SetDestroyCallback([&] { firstDeleted = true; });
    manager->SwitchScene("second");
    EXPECT_EQ(manager->GetCurrentScene(), second);
    EXPECT_TRUE(first->IsMarkedForDeletion());
    // No walk is running here, so the root's list changes at once and can be checked without a
    // Frame.
    EXPECT_EQ(manager->GetRoot()->GetChildren(), (std::vector<CBaseWidget*>{second, manager->GetOverlay()}));
    // The old scene's own destroy callback is replaced by the release of unused resources.
    Frame();
    EXPECT_FALSE(firstDeleted);
}

TEST_F(ScenesTest, TheReplacedScenesResourcesAreReleasedWhenThePoolDeletesIt)
{
    {
        // The temporary stream is destroyed at the end of the statement, which writes the file out
        // before the manager loads it.
        std::ofstream("held.xml") << "<held/>";
    }
    TestScene* first = TestScene::Make("first");
    manager->SetScene(first);
    QEL::IResource* held = application.GetResourceManager().GetResource("held.xml");
    ASSERT_NE(held, nullptr);
    // Gives back the use that GetResource counted. The resource now has no holder yet stays
    // cached, which makes it a candidate for the release of unused resources.
    held->Release();
    ASSERT_TRUE(application.GetResourceManager().IsCached("held.xml"));
    manager->SetScene(TestScene::Make("second"));
    // SetScene alone releases nothing. The release hangs on the destruction of the old scene, and
    // that happens in the flush at the end of the next Frame.
    EXPECT_TRUE(application.GetResourceManager().IsCached("held.xml"));
    Frame();
    EXPECT_FALSE(application.GetResourceManager().IsCached("held.xml"));
}

TEST_F(ScenesTest, AnUnknownNameOrACreatorWithoutASceneKeepsTheCurrentScene)
{
    TestScene* scene = TestScene::Make("title");
    manager->SetScene(scene);
    manager->RegisterSceneCreator("empty", [] { return nullptr; });
    qeltest::ConsoleCapture console;
    manager->SwitchScene("empty");
    manager->SwitchScene("nowhere");
    manager->SwitchScene("");
    // Three switches give only two messages: a creator that returns null is passed over silently,
    // while a name without a creator is reported.
    EXPECT_EQ(console.Lines(),
              (std::vector<std::string>{"ERROR: No scene is registered as \"nowhere\" - the current scene stays",
                                        "ERROR: No scene is registered as \"\" - the current scene stays"}));
    EXPECT_EQ(manager->GetCurrentScene(), scene);
    EXPECT_FALSE(scene->IsMarkedForDeletion());
}

// Switches in turn from a click, an update and a draw, each time while the root is going through
// its children.
TEST_F(ScenesTest, SwitchingFromInsideAWalkIsSafeAndTheNewSceneEntersAtTheEndOfTheFrame)
{
    TestScene* title = TestScene::Make("title");
    manager->SetScene(title);
    // The top-most button of the title starts the game from its click and lets the walk go on over the
    // title's list, which the switch has emptied.
    std::vector<CBaseWidget*> below;
    // These boxes cover the same area as the button and lie below it, so the walk still has
    // widgets to visit after the button's callback has switched the scene.
    for (int i = 0; i < 3; ++i)
        below.push_back(AddBox(title, -50, -50, 100, 100));
    CBaseWidget* button = AddBox(title, -50, -50, 100, 100);
    TestScene* game = nullptr;
    // The scene is created inside the callback, so game stays null until the click has really
    // reached the button.
    manager->RegisterSceneCreator("game", [&] {
        game = TestScene::Make("game");
        return game;
    });
    button->SetEventCallback([&](CBaseWidget*, CBaseWidget_EventType type, CBaseWidget_EventData) {
        if (type == CBaseWidget_EventType_MouseUpInside)
            manager->SwitchScene("game");
        return ReturnCodes_None;
    });
    manager->GetRoot()->OnMouseUp(Vector(0, 0), 0);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(manager->GetCurrentScene(), game);
    EXPECT_TRUE(title->IsMarkedForDeletion());
    // The root was walking: the game waits in the pending queue but is found already.
    EXPECT_EQ(manager->GetRoot()->GetChildByName("game", false), game);
    Frame();
    // The frame has moved the game from the pending queue into the child list, below the overlay,
    // and the title is gone.
    EXPECT_EQ(manager->GetRoot()->GetChildren(), (std::vector<CBaseWidget*>{game, manager->GetOverlay()}));

    // From an update.
    auto* timer = ProbeWidget::Make();
    game->AddChild(timer);
    for (int i = 0; i < 3; ++i)
        game->AddChild(ProbeWidget::Make());
    game->BringChildToFront(timer);
    TestScene* next = TestScene::Make("next");
    // The timer is deleted with its scene at the end of this frame.
    timer->onUpdate = [&] { manager->SetScene(next); };
    // The first frame makes the switch in the middle of its update; the second runs with the new
    // scene in place.
    Frame();
    Frame();
    EXPECT_EQ(manager->GetRoot()->GetChildren(), (std::vector<CBaseWidget*>{next, manager->GetOverlay()}));

    // From a draw.
    auto* painter = ProbeWidget::Make();
    for (int i = 0; i < 3; ++i)
        next->AddChild(ProbeWidget::Make());
    next->AddChild(painter);
    // At the back the painter is drawn before its three siblings, so the draw still has children
    // ahead of it when the scene changes.
    next->SendChildToBack(painter);
    TestScene* drawn = TestScene::Make("drawn");
    // Keeps the callback from setting the same scene again should the painter be drawn once more.
    bool switched = false;
    painter->onDraw = [&](QEL::CRenderState&) {
        if (!switched)
            manager->SetScene(drawn);
        switched = true;
    };
    Frame();
    Frame();
    EXPECT_EQ(manager->GetCurrentScene(), drawn);
    EXPECT_EQ(manager->GetRoot()->GetChildren(), (std::vector<CBaseWidget*>{drawn, manager->GetOverlay()}));
}

// The loop makes 100 updates of 0.0099 s, 0.99 s in all, and draws on the even passes from 0 to
// 88, which is 45 draws.
TEST_F(ScenesTest, FpsIsTheNumberOfFramesDrawnInTheSecondWhateverTheUpdates)
{
    for (int i = 0; i < 100; ++i)
    {
        manager->Update(0.0099f);
        if (i % 2 == 0 && i < 90)
            manager->Draw(renderState);
    }
    // At 0.99 s the first second is not full, so the shown value is still its initial zero.
    EXPECT_FLOAT_EQ(manager->GetShownFps(), 0);
    // Brings the total to 1.01 s and closes the second. The result is the 45 draws, not the 101
    // updates.
    manager->Update(0.02f);
    EXPECT_FLOAT_EQ(manager->GetShownFps(), 45);
}

TEST_F(ScenesTest, TheVisibleOverlayShowsTheFiguresOnceASecond)
{
    float now = 0;
    // The variable now stays 0 throughout; the steps come from the clocks that the two helpers
    // below install.
    manager->SetClock([&] { return now; });
    // Updates take 2 ms, draws 4 ms.
    auto timedUpdate = [&](float dt) {
        // The clock moves on by 2 with each reading, so two readings around an update give 0 and
        // 2, a duration of 2. The copy in start is why the lambda is mutable, and each timed call
        // begins again from now.
        manager->SetClock([&, start = now]() mutable {
            const float value = start;
            start += 2;
            return value;
        });
        manager->Update(dt);
    };
    auto timedDraw = [&] {
        // The same stepping clock with a step of 4, so that a draw cannot be mistaken for an
        // update in the figures.
        manager->SetClock([start = now]() mutable {
            const float value = start;
            start += 4;
            return value;
        });
        manager->Draw(renderState);
    };
    CStatisticsOverlay* overlay = manager->GetOverlay();
    timedUpdate(0.5f);
    timedDraw();
    timedUpdate(0.6f);
    // The updates add up to 1.1 s, so a second has passed, yet the text is still the unfilled
    // template.
    EXPECT_EQ(overlay->GetText(), overlay->GetOriginalText()) << "hidden: not formatted";

    overlay->SetVisible(true);
    timedUpdate(0.5f);
    timedDraw();
    timedDraw();
    // Again only this update completes a second: 0.5 s is too little, even with the 0.1 s left
    // from the round before. Two draws fall into this round, hence the expected FPS of 2.
    timedUpdate(0.6f);
    const std::wstring text = overlay->GetText();
    // Memory use differs from run to run, so any whole number above zero is accepted; the other
    // figures are fixed by the test.
    const std::wregex expected(L"Draw Calls: 0\nPoly Count: 0\nFPS: 2\nMemory: [1-9][0-9]*mb\nUpdate: 2\nDraw: 4");
    EXPECT_TRUE(std::regex_match(text, expected)) << QEL::WideToUtf8(text);
}

// The six inputs stand in the order in which the template shows them, followed by the full text
// they should give.
struct FigureCase
{
    int drawCalls;
    int polys;
    float fps;
    unsigned memory;
    float update;
    float draw;
    std::wstring expected;
};

// Needs no manager or application, because FormatFigures is called as a static function on plain
// values.
class OverlayFiguresTest : public testing::TestWithParam<FigureCase>
{
};

TEST_P(OverlayFiguresTest, FillsTheSixPlaceholdersInOrder)
{
    const FigureCase& c = GetParam();
    EXPECT_EQ(CStatisticsOverlay::FormatFigures(CStatisticsOverlay::kTemplate, c.drawCalls, c.polys, c.fps, c.memory,
                                                c.update, c.draw),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverlayFiguresTest,
    testing::Values(FigureCase{12, 3400, 60, 85, 0.5f, 1.25f,
                               L"Draw Calls: 12\nPoly Count: 3400\nFPS: 60\nMemory: 85mb\nUpdate: 0.5\nDraw: 1.25"},
                    FigureCase{0, 0, 0, 0, 1.23456789f, 1234567.0f,
                               L"Draw Calls: 0\nPoly Count: 0\nFPS: 0\nMemory: 0mb\nUpdate: 1.23457\nDraw: 1.23457e+06"}),
    [](const testing::TestParamInfo<FigureCase>& info) {
        // The index keeps names apart even where draw calls and FPS are equal; the first case is
        // named from "draw calls 12 fps 60".
        return qeltest::CaseName(info.index, "draw calls " + std::to_string(info.param.drawCalls) + " fps " +
                                                 qeltest::NumberText(info.param.fps));
    });

TEST_F(ScenesTest, WithoutFontsTheOverlayIsReportedAndShowsNoText)
{
    // The fixture's own InitRoot ran before any capture existed. A new manager is needed so that
    // its message about the missing font lands in the capture.
    delete g_ScenesManager;
    manager = &CScenesManager::GetInstance();
    qeltest::ConsoleCapture console;
    manager->InitRoot();
    ASSERT_NE(manager->GetOverlay(), nullptr);
    EXPECT_FALSE(manager->GetOverlay()->HasFont());
    // Asking for a font by name fails as well and adds the second of the two messages expected
    // below.
    EXPECT_FALSE(manager->GetOverlay()->SetFont("text"));
    EXPECT_EQ(console.Lines(),
              (std::vector<std::string>{"ERROR: No font is loaded - the statistics overlay shows no text",
                                        "ERROR: Font not found: text - the statistics overlay shows no text"}));
    // Shown and drawn without a font, it still draws nothing and nothing breaks.
    manager->GetOverlay()->SetVisible(true);
    Frame(1.0f);
    EXPECT_FALSE(manager->GetOverlay()->HasFont());
}

TEST_F(ScenesTest, WithAFontTheOverlayLaysItsFiguresOutInGlyphs)
{
    std::vector<qeltest::TestGlyph> glyphs;
    // Covers the printable ASCII characters 32 to 126, 95 glyphs, which include every visible
    // character of the overlay's text.
    for (uint32_t c = 32; c < 127; ++c)
        glyphs.push_back({c, 8, 12, 4, 10});
    ASSERT_NE(qeltest::LoadTestFont(application, glyphs), nullptr);
    // The font has to be loaded before this rebuild, because InitRoot is where the overlay looks
    // for one.
    delete g_ScenesManager;
    manager = &CScenesManager::GetInstance();
    std::string printed;
    {
        qeltest::ConsoleCapture console;
        manager->InitRoot();
        printed = console.Text();
    }
    // Without a device the font's page cannot become a texture; the font itself is there.
    EXPECT_EQ(printed.find("No font is loaded"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Font not found"), std::string::npos) << printed;
    CStatisticsOverlay* overlay = manager->GetOverlay();
    EXPECT_TRUE(overlay->HasFont());
    EXPECT_EQ(overlay->GetFontName(), "test");
    const QEL::veltrum::ui::CTextWidget* text = overlay->GetTextWidget();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), overlay->GetOriginalText());
    overlay->SetVisible(true);
    // The two frames add up to 1.1 s, enough to complete a second and replace the template with
    // figures.
    Frame(1.0f);
    Frame(0.1f);
    EXPECT_EQ(text->GetText(), overlay->GetText());
    EXPECT_NE(text->GetText(), overlay->GetOriginalText());
    // With one digit per figure the text has 59 characters besides its line breaks, or 51 without
    // the spaces, so the limit of 40 holds whether or not a space uses a glyph.
    EXPECT_GT(text->GetUsedGlyphs(), 40);
}

// One key release: cheats, shift and key set it up, and the last three fields are the state
// expected afterwards.
struct KeyCase
{
    const char* name;
    bool cheats;
    bool shift;
    int key;
    bool overlayShown;
    bool reloadRequested;
    bool cursorOn;
};

// ScenesTest already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class DeveloperKeysTest : public ScenesTest, public testing::WithParamInterface<KeyCase>
{
};

TEST_P(DeveloperKeysTest, ActOnlyUnderTheDeveloperSwitchAndMostOnlyWithShift)
{
    const KeyCase& c = GetParam();
    // The configuration is filled after the manager was built, so the switch has to be read when
    // the key arrives, not once at start.
    SetConfig(std::string("<element id='cheats' type='bool' value='") + (c.cheats ? "true" : "false") + "'/>");
    // Shift is a state held in the input manager; no key event is sent for it.
    application.GetInputManager().SetKeyDown(kKeyShift, c.shift);
    manager->SetScene(TestScene::Make("scene"));
    std::vector<int> keysSeen;
    // Listens on the scene, one level below the root, so a code noted here has passed through the
    // root.
    manager->GetCurrentScene()->SetEventCallback(
        [&](CBaseWidget*, CBaseWidget_EventType type, CBaseWidget_EventData data) {
            if (type == CBaseWidget_EventType_KeyUp)
                keysSeen.push_back(data.code);
            return ReturnCodes_None;
        });
    manager->OnKeyUp(c.key);
    EXPECT_EQ(keysSeen, std::vector<int>{c.key}) << "the root always receives the key";
    EXPECT_EQ(manager->GetOverlay()->IsVisible(), c.overlayShown);
    EXPECT_EQ(manager->IsReloadRequested(), c.reloadRequested);
    EXPECT_EQ(manager->IsCustomCursorOn(), c.cursorOn);
}

// Without the switch no key acts, even with Shift. With it, the grave key works with or without
// Shift, while R and K need Shift as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeveloperKeysTest,
    testing::Values(KeyCase{"GraveWithoutCheats", false, false, kKeyGrave, false, false, false},
                    KeyCase{"ShiftRWithoutCheats", false, true, kKeyR, false, false, false},
                    KeyCase{"ShiftKWithoutCheats", false, true, kKeyK, false, false, false},
                    KeyCase{"GraveWithCheats", true, false, kKeyGrave, true, false, false},
                    KeyCase{"GraveWithShift", true, true, kKeyGrave, true, false, false},
                    KeyCase{"RWithoutShift", true, false, kKeyR, false, false, false},
                    KeyCase{"ShiftR", true, true, kKeyR, false, true, false},
                    KeyCase{"KWithoutShift", true, false, kKeyK, false, false, false},
                    KeyCase{"ShiftK", true, true, kKeyK, false, false, true}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(ScenesTest, ShiftVAlternatesTheWindowedWidth)
{
    SetConfig("<element id='cheats' type='bool' value='true'/>");
    application.GetInputManager().SetKeyDown(kKeyShift, true);
    std::vector<float> widths;
    for (int i = 0; i < 3; ++i)
    {
        manager->OnKeyUp(kKeyV);
        widths.push_back(application.GetWindowedSize().x);
        EXPECT_FLOAT_EQ(application.GetWindowedSize().y, 768);
    }
    // The first press gives 1366, the second 1024 and the third 1366 again, always with the height
    // of 768 checked in the loop.
    EXPECT_EQ(widths, (std::vector<float>{1366, 1024, 1366}));
    EXPECT_FALSE(application.IsFullscreen());
}

TEST_F(ScenesTest, ShiftFForgetsTheCacheIndexButKeepsWhatHoldersStillUse)
{
    SetConfig("<element id='cheats' type='bool' value='true'/>");
    std::ofstream("data.xml") << "<root/>";
    // The same absolute path is used for loading and for IsCached, so both name one cache entry.
    const std::string path = std::filesystem::absolute("data.xml").string();
    QEL::CResourceManager& cache = application.GetResourceManager();
    QEL::IResource* held = cache.GetResource(path);
    ASSERT_NE(held, nullptr);
    application.GetInputManager().SetKeyDown(kKeyShift, true);
    manager->OnKeyUp(kKeyF);
    EXPECT_FALSE(cache.IsCached(path));
    QEL::IResource* fresh = cache.GetResource(path);
    // The old object is still held and alive, so the new one cannot share its address; different
    // pointers prove that the file was loaded again.
    EXPECT_NE(fresh, held);
    EXPECT_EQ(held->GetUseCount(), 1);
    // Both objects are in use at this point, so this pass must leave them alone; the two Release
    // calls that follow still need them.
    cache.ReleaseUnused();
    held->Release();
    fresh->Release();
    // With the last uses given back, this pass may drop the new object, and its entry leaves the
    // cache.
    cache.ReleaseUnused();
    EXPECT_FALSE(cache.IsCached(path));
}

TEST_F(ScenesTest, ReloadRebuildsTheCurrentSceneAtTheEndOfTheFrame)
{
    // A reload reads the configuration from disk, so the file must exist and be valid; SetConfig
    // below fills only the running one.
    std::ofstream("config.xml") << "<elements><element id='cheats' type='bool' value='true'/></elements>";
    application.SetConfigPath(std::filesystem::absolute("config.xml").string());
    SetConfig("<element id='cheats' type='bool' value='true'/>");
    application.GetInputManager().SetKeyDown(kKeyShift, true);
    TestScene* scene = TestScene::Make("scene");
    manager->SetScene(scene);
    CBaseWidget* old = CBaseWidget::Create();
    scene->AddChild(old);
    manager->OnKeyUp(kKeyR);
    // The one Init counted here comes from Make. The key has only set a request, and neither it
    // nor the following update rebuilds anything.
    EXPECT_EQ(scene->inits, 1);
    manager->Update(0.01f);
    EXPECT_EQ(scene->inits, 1);
    manager->EndFrame();
    EXPECT_FALSE(manager->IsReloadRequested());
    // The same scene object is initialised again instead of being replaced, which takes the count
    // from 1 to 2.
    EXPECT_EQ(scene->inits, 2);
    EXPECT_EQ(scene->restarts, 1);
    EXPECT_TRUE(old->IsMarkedForDeletion());
    EXPECT_TRUE(scene->GetChildren().empty());
    // TestScene's Init sets none of these flags, so the scene does not owe them to its own Init.
    EXPECT_TRUE(scene->IsUpdatable() && scene->IsCatchTouch() && scene->IsCatchKeyboard());
}

TEST_F(ScenesTest, ReloadOfABrokenConfigurationKeepsTheRunningOneAndTheScene)
{
    // The text breaks off inside an attribute, so the file cannot be parsed as XML.
    std::ofstream("config.xml") << "<elements><element id='cheats' type='bool' val";
    application.SetConfigPath(std::filesystem::absolute("config.xml").string());
    // start_scene exists only in the running configuration, so finding its value afterwards proves
    // that this configuration was not cleared or replaced.
    SetConfig("<element id='cheats' type='bool' value='true'/><element id='start_scene' type='string' value='title'/>");
    application.GetInputManager().SetKeyDown(kKeyShift, true);
    TestScene* scene = TestScene::Make("scene");
    manager->SetScene(scene);
    CBaseWidget* kept = CBaseWidget::Create();
    scene->AddChild(kept);
    manager->OnKeyUp(kKeyR);
    qeltest::ConsoleCapture console;
    manager->EndFrame();
    EXPECT_TRUE(console.Contains("ERROR: Configuration not reloaded, the running one is kept - " +
                                 std::filesystem::absolute("config.xml").string()))
        << console.Text();
    std::string startScene;
    application.GetConfig().GetString("start_scene", &startScene);
    EXPECT_EQ(startScene, "title");
    // The count stays at the one Init from Make: a failed read stops the reload before the scene
    // or its children are touched.
    EXPECT_EQ(scene->inits, 1);
    EXPECT_FALSE(kept->IsMarkedForDeletion());
}

TEST_F(ScenesTest, TheCursorIsMovedAndDrawnOnTopOnlyWhileTheCustomCursorIsOn)
{
    bool profileFlag = false;
    // The manager reads and writes the setting through these two functions, so the flag itself
    // lives outside it.
    manager->SetCustomCursorSource([&] { return profileFlag; }, [&](bool on) { profileFlag = on; });
    auto* cursor = ProbeWidget::Make();
    manager->SetCursor(cursor);
    application.GetInputManager().SetPointerPositionUnmapped(Vector(120, -40));
    auto* scene = ProbeWidget::Make();
    // The offset and the child give the tree a transform other than identity, which would show in
    // the cursor's matrix if it were passed on.
    scene->SetPositionF(300, 300, 0);
    scene->AddChild(ProbeWidget::Make());
    manager->SetScene(scene);

    Frame();
    // While the flag is off the cursor is neither drawn nor moved, although the pointer is already
    // at (120, -40).
    EXPECT_EQ(cursor->drawCount, 0);
    EXPECT_EQ(cursor->GetPosition(), Vector());

    profileFlag = true;
    Frame();
    EXPECT_EQ(cursor->drawCount, 1);
    EXPECT_EQ(cursor->GetPosition(), Vector(120, -40));
    // It takes no transform from the tree.
    EXPECT_EQ(cursor->drawnWith, QEL::CMatrix::Identity());

    SetConfig("<element id='cheats' type='bool' value='true'/>");
    application.GetInputManager().SetKeyDown(kKeyShift, true);
    // Turns the cursor off through the setter given above, and the widget is hidden at once,
    // without a frame in between.
    manager->OnKeyUp(kKeyK);
    EXPECT_FALSE(profileFlag);
    EXPECT_FALSE(cursor->IsVisible());
    cursor->Destroy();
}

TEST_F(ScenesTest, ReplayedPointerEventsAreRecordedAndReachTheRoot)
{
    auto* scene = TestScene::Make("scene");
    manager->SetScene(scene);
    CBaseWidget* box = AddBox(scene, 0, 0, 50, 50);
    std::vector<int> kinds;
    box->SetEventCallback([&](CBaseWidget*, CBaseWidget_EventType type, CBaseWidget_EventData) {
        kinds.push_back(type);
        return ReturnCodes_None;
    });
    // Recording has to start first, because only events that come after it are counted below.
    manager->GetReplayHelper().StartRecording();
    manager->OnReplayMouseMove(Vector(10, 10));
    manager->OnReplayMouseDown(Vector(10, 10), 0);
    manager->OnReplayMouseUp(Vector(10, 10), 0);
    // Three events give four notifications, since the first move onto the box reports both the
    // move and the entering, in that order.
    EXPECT_EQ(kinds, (std::vector<int>{CBaseWidget_EventType_MouseMoveInside, CBaseWidget_EventType_MouseEnter,
                                       CBaseWidget_EventType_MouseDown, CBaseWidget_EventType_MouseUpInside}));
    int pointerEvents = 0;
    for (const auto& event : manager->GetReplayHelper().GetRecordedEvents())
        pointerEvents += event.kind != QEL::veltrum::helpers::ReplayEvent::TimeGap;
    EXPECT_EQ(pointerEvents, 3);
}
} // namespace
