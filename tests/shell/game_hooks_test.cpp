/*
 * Calls the shell's game hooks by hand, in the order an engine loop would, and checks what arrives
 * in the widget tree. The fixture first removes the scenes manager, so a test decides when
 * OnGameInit builds one and can also call the hooks while there is none. After the init hook, a
 * test reaches the scene, overlay and cursor through g_MainScenesManager. The two manager pointers
 * are globals that outlive a test, so the fixture clears them again at the end.
 */
#include "ui/widgets/WidgetFixture.h"

#include "CScenesManager.h"
#include "CScriptManager.h"
#include "CStatisticsOverlay.h"
#include "CWidgetTypeRegistry.h"
#include "shell/GameHooks.h"
#include "shell/RunningGame.h"
#include "shell/scenes/CSceneSplash.h"
#include "support/ConsoleCapture.h"

#include <lua.hpp>
#include <pugixml.hpp>

namespace
{
using namespace QEL::veltrum::ui;
using QEL::Vector;
using QEL::veltrum::managers::CScenesManager;

class GameHooksTest : public qeltest::WidgetTest
{
  protected:
    // The first test counts on g_ScenesManager being null after this constructor, although just
    // g_MainScenesManager is set to null by hand.
    GameHooksTest()
    {
        delete g_ScenesManager;
        g_MainScenesManager = nullptr;
    }
    ~GameHooksTest() override
    {
        // The manager may be missing here, as in the test that never calls OnGameInit. Otherwise
        // the scene is let go first, then the root is destroyed, and the manager goes last because
        // it is what hands out the root.
        if (g_ScenesManager)
        {
            g_ScenesManager->SetScene(nullptr);
            if (g_ScenesManager->GetRoot())
                g_ScenesManager->GetRoot()->Destroy();
        }
        delete g_ScenesManager;
        g_MainScenesManager = nullptr;
    }
};

TEST_F(GameHooksTest, BeforeTheInitHookInputReachesNoWidgetButThePoolIsStillFlushed)
{
    OnGameMouseMove();
    OnGameMouseDown(0);
    OnGameMouseUp(0);
    OnGameKeyDown(65);
    OnGameKeyUp(65);
    OnGameUpdate();
    OnGameRender(renderState);
    OnGameRenderChange(RenderChangeType_AfterReset);
    OnGameFocusChange(FocusChangeType_Deactivated);
    EXPECT_EQ(g_ScenesManager, nullptr);

    // The callback sets a local flag, so the check after OnGamePostRender shows that the flush
    // does not depend on a scenes manager.
    CBaseWidget* doomed = CBaseWidget::Create();
    bool deleted = false;
    doomed->SetDestroyCallback([&] { deleted = true; });
    doomed->Destroy();
    OnGamePostRender();
    EXPECT_TRUE(deleted);
}

TEST_F(GameHooksTest, TheInitHookBuildsTheRootAndSwitchesToTheStartScene)
{
    // The configuration has to be parsed before the init hook runs, since the start scene comes
    // from it. The cast to CSceneSplash at the end checks this entry's value.
    pugi::xml_document document;
    document.load_string("<elements><element id='start_scene' type='string' value='splash'/></elements>");
    application.GetConfig().ParseElements(document.document_element());
    qeltest::ConsoleCapture console;
    OnGameInit(ReadGameType(application.GetConfig()));
    ASSERT_NE(g_MainScenesManager, nullptr);
    EXPECT_EQ(g_MainScenesManager, g_ScenesManager);
    CBaseWidget* root = g_MainScenesManager->GetRoot();
    ASSERT_NE(root, nullptr);
    // Layout positions count from the root's centre, so half of this size gives the corner used
    // below: 1366 / 2 = 683 and 768 / 2 = 384.
    EXPECT_EQ(root->GetSize(), Vector(1366, 768, 0));
    EXPECT_FALSE(g_MainScenesManager->GetOverlay()->IsVisible());
    // The overlay hangs from the root's top-left corner.
    EXPECT_EQ(g_MainScenesManager->GetOverlay()->GetLayoutPosition(), Vector(-683, -384, 0));
    EXPECT_EQ(g_MainScenesManager->GetOverlay()->GetScale(), Vector(0.75f, 0.75f, 0.75f));
    EXPECT_EQ(g_MainScenesManager->GetCursor()->GetScale(), Vector(0.75f, 0.75f, 0.75f));
    EXPECT_NE(g_WidgetTypeRegistry, nullptr);
    // The script interface is up before the scenes, with the engine's globals.
    ASSERT_NE(QEL::veltrum::managers::CScriptManager::GetInstance().GetState(), nullptr);
    lua_State* lua = QEL::veltrum::managers::CScriptManager::GetInstance().GetState();
    lua_getglobal(lua, "g_Cast");
    EXPECT_FALSE(lua_isnil(lua, -1));
    // lua_getglobal pushed one value on a stack that belongs to the shared script manager; popping
    // it leaves the stack as it was.
    lua_pop(lua, 1);
    // A missing font is reported but does not stop the hook: the start scene is still in place
    // below.
    EXPECT_TRUE(console.Contains("ERROR: Font not found: text - the statistics overlay shows no text"));
    EXPECT_FALSE(console.Contains("No scene is registered"));
    auto* splash = dynamic_cast<CSceneSplash*>(g_MainScenesManager->GetCurrentScene());
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->GetParent(), root);
}

TEST_F(GameHooksTest, InputAndFrameHooksReachTheScene)
{
    OnGameInit(ReadGameType(application.GetConfig()));
    CBaseWidget* scene = CBaseWidget::Create();
    g_MainScenesManager->SetScene(scene);
    CBaseWidget* box = AddBox(scene, 0, 0, 40, 40);
    std::vector<int> kinds;
    box->SetEventCallback([&](CBaseWidget*, CBaseWidget_EventType type, CBaseWidget_EventData data) {
        // Type and code are packed into one number so a single comparison covers both and the
        // order of events. Key 83 adds 83 to the type times 1000, which stays readable while codes
        // are below 1000.
        kinds.push_back(type * 1000 + data.code);
        return ReturnCodes_None;
    });
    // The mouse hooks take no position, so the pointer has to be placed before they are called.
    application.GetInputManager().SetPointerPositionUnmapped(Vector(10, 10));
    OnGameMouseMove();
    OnGameMouseDown(2);
    OnGameMouseUp(2);
    OnGameKeyDown(83);
    OnGameKeyUp(83);
    // The single move gives two events, and the inside event comes before the enter event.
    EXPECT_EQ(kinds, (std::vector<int>{CBaseWidget_EventType_MouseMoveInside * 1000,
                                       CBaseWidget_EventType_MouseEnter * 1000,
                                       CBaseWidget_EventType_MouseDown * 1000 + 2,
                                       CBaseWidget_EventType_MouseUpInside * 1000 + 2,
                                       CBaseWidget_EventType_KeyDown * 1000 + 83,
                                       CBaseWidget_EventType_KeyUp * 1000 + 83}));

    // A scene added from an update enters the tree at the post-render hook.
    CBaseWidget* later = CBaseWidget::Create();
    box->SetEventCallback(nullptr);
    auto* timer = qeltest::ProbeWidget::Make();
    // The child is added while the tree is being updated. Its parent is set at once, but the
    // scene's list still holds two widgets, the box and the timer, until the post-render hook
    // makes it three.
    timer->onUpdate = [&] { scene->AddChild(later); };
    scene->AddChild(timer);
    OnGameUpdate();
    timer->onUpdate = nullptr;
    EXPECT_EQ(later->GetParent(), scene);
    EXPECT_EQ(scene->GetChildren().size(), 2u);
    OnGameRender(renderState);
    OnGamePostRender();
    EXPECT_EQ(scene->GetChildren().size(), 3u);

    // After a device reset the root takes the screen size.
    g_MainScenesManager->GetRoot()->SetSizeF(10, 10, 0);
    // The root was shrunk to 10 by 10 first, so the full size can come from nothing but this hook.
    OnGameRenderChange(RenderChangeType_AfterReset);
    EXPECT_EQ(g_MainScenesManager->GetRoot()->GetSize(), Vector(1366, 768, 0));
}
} // namespace
