// Widgets from scripts: the base methods on derived classes, virtual members reaching overrides, the tree,
// the scene global, and widgets deleted by the pool while a script still holds them.
#include "ScriptFixture.h"

#include "CActionQueue.h"
#include "CWindowWidget.h"
#include "support/ConsoleCapture.h"

#include <gmock/gmock.h>

#include <vector>

namespace qeltest
{
namespace
{
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using QEL::veltrum::ui::CBaseWidget;

// A widget class that scripts do not know, so it reaches them as a CBaseWidget; it notes its overrides.
class NotingWidget : public CBaseWidget
{
  public:
    // A widget made with plain new has to be handed to the pool, which deletes it after Destroy
    // like the others.
    static NotingWidget* Make()
    {
        auto* widget = new NotingWidget();
        QEL::veltrum::ui::CWidgetPool::GetInstance().Add(widget);
        return widget;
    }

    // The overrides only write down the call and leave the base class alone, so the list shows
    // that the override ran, and the widget's own state does not change.
    void SetVisible(bool value) override { Note("SetVisible", value); }
    void SetCatchTouch(bool value) override { Note("SetCatchTouch", value); }
    void SetCascadeColorChange(bool value) override { Note("SetCascadeColorChange", value); }
    void SetTag(int tag) override { Note("SetTag", tag); }
    // The answer differs from the 9 that the test sets, so the base getter could not give it by
    // chance.
    int GetTag() const override { return 4242; }

    std::vector<std::string> calls;

  private:
    // A bool arrives as an int, so true is noted as 1 and false as 0.
    void Note(const std::string& name, int value) { calls.push_back(name + " " + std::to_string(value)); }
};

TEST_F(ScriptTest, VirtualMembersReachTheOverrides)
{
    NotingWidget* widget = NotingWidget::Make();
    root->AddChild(widget);
    // The cast makes the script see the base class. Its calls are then bound to the base methods
    // and reach this class only through virtual dispatch.
    platform::script::SetGlobal(state, "n", static_cast<CBaseWidget*>(widget));
    Run("n:SetVisible(false); n:SetCatchTouch(true); n:SetCascadeColorChange(true); n:SetTag(9)");
    EXPECT_THAT(widget->calls,
                ElementsAre("SetVisible 0", "SetCatchTouch 1", "SetCascadeColorChange 1", "SetTag 9"));
    EXPECT_EQ(Number("n:GetTag()"), 4242);
}

TEST_F(ScriptTest, BaseMethodsWorkOnEveryDerivedClass)
{
    // The widgets stay under the root and share the tag 5, so the metatable check after the loop
    // holds only if the lookup gives the action queue, the last one added.
    for (const char* make : {"CBaseWidget()", "CWindowWidget()", "CActionQueue()"})
    {
        SCOPED_TRACE(make);
        // The pieces join without a space, as in root:AddChild(w)w:SetPosition(...), which Lua
        // reads as two statements.
        Run(std::string("w = ") + make + "; root:AddChild(w)"
            "w:SetPosition(Vector(10, 20)); w:SetPositionX(11); w:SetTag(5); w:SetLayer(3)"
            "w:SetScaleF(2, 3, 1); w:SetScaleX(4); w:SetRotation(30); w:SetOpacity(128)");
        auto* widget = Object<CBaseWidget>("w");
        ASSERT_NE(widget, nullptr);
        // SetPositionX replaces x alone, so (10, 20) becomes (11, 20).
        EXPECT_EQ(widget->GetPosition(), QEL::Vector(11.0f, 20.0f));
        EXPECT_EQ(widget->GetTag(), 5);
        EXPECT_EQ(widget->GetLayer(), 3);
        // SetScaleX likewise turns (2, 3, 1) into (4, 3, 1).
        EXPECT_EQ(widget->GetScale(), QEL::Vector(4.0f, 3.0f, 1.0f));
        EXPECT_EQ(Number("w:GetRotation()"), 30);
        // Opacity has no place of its own here: it comes back as the alpha of the colour.
        EXPECT_EQ(Number("w:GetColor():GetA()"), 128);
        EXPECT_EQ(Object<CBaseWidget>("w:GetParent()"), root);
    }
    // A widget is pushed as the class it is.
    EXPECT_TRUE(Boolean("getmetatable(root:GetChildByTag(5, false)) == getmetatable(CActionQueue())"));
}

// The layer's range lives in the setter: a script meets it as a file does, and the highest layer of the parent
// stays far enough from an int's end for every later bring-to-front.
TEST_F(ScriptTest, ALayerOutOfRangeIsRefusedWithALineSoABroughtSiblingStaysOnTop)
{
    std::vector<std::string> lines;
    {
        qeltest::ConsoleCapture console;
        // The first two values are the ends of an int and lie outside the range. The last is the
        // limit itself, which is still accepted.
        Run("a = CBaseWidget(); b = CBaseWidget(); root:AddChild(a); root:AddChild(b); b:SetLayer(7)"
            "a:SetLayer(2147483647); b:SetLayer(-2147483648); a:SetLayer(2000000000)");
        lines = console.Lines();
    }
    EXPECT_THAT(lines, ElementsAre("ERROR: Object layer 2147483647 is out of range -2000000000 to 2000000000 - "
                                   "a widget without a name",
                                   "ERROR: Object layer -2147483648 is out of range -2000000000 to 2000000000 - "
                                   "a widget without a name"));
    auto* a = Object<CBaseWidget>("a");
    auto* b = Object<CBaseWidget>("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetLayer(), 2000000000);
    // A refused value leaves the layer as it was, so b keeps its 7.
    EXPECT_EQ(b->GetLayer(), 7);
    // The widget goes one above the highest layer under its parent: a has 2000000000, so b gets
    // 2000000001. That is past the limit for SetLayer but well inside an int, whose end is
    // 2147483647.
    b->BringToFront();
    EXPECT_EQ(b->GetLayer(), 2000000001);
    // The last child in the list is the one on top.
    EXPECT_EQ(root->GetChildren().back(), b);
}

TEST_F(ScriptTest, ClassesWithoutTheMethodRefuseIt)
{
    // A method of a derived class must not show up on the base class or on a sibling class, and
    // the error names the method that was asked for.
    EXPECT_THAT(ErrorOf("CBaseWidget():Show()"), HasSubstr("Show"));
    EXPECT_THAT(ErrorOf("CWindowWidget():AddAction(CBaseAction())"), HasSubstr("AddAction"));
}

TEST_F(ScriptTest, TreeOperationsFromScripts)
{
    Run("a = CBaseWidget(); b = CBaseWidget(); root:AddChild(a); a:AddChild(b); b:SetTag(77)"
        "b:SetPositionF(1, 2, 0)");
    // The second argument decides how deep the search goes: b is a grandchild of the root, so it
    // is found with true and missed with false.
    EXPECT_TRUE(Boolean("root:GetChildByTag(77, true) == b and root:GetChildByTag(77, false) == nil"));
    EXPECT_TRUE(Boolean("b:GetParent() == a"));
    Run("c = CBaseWidget(); root:AddChild(c); c:SetPositionF(100, 0, 0); b:MoveToParent(c, false)");
    EXPECT_TRUE(Boolean("b:GetParent() == c"));
    // Removing a child only cuts the link. The widget lives on without a parent, and the script
    // can go on using it.
    Run("c:RemoveChild(b)");
    EXPECT_TRUE(Boolean("b:GetParent() == nil and c:GetChildByTag(77, true) == nil"));
    Run("b:SetVisible(false); b:SetDisabled(true)");
    EXPECT_FALSE(Object<CBaseWidget>("b")->IsVisible());
    EXPECT_TRUE(Object<CBaseWidget>("b")->IsDisabled());
    // With no parent left to take b along, it has to be destroyed by itself.
    Run("b:Destroy()");
}

TEST_F(ScriptTest, AWidgetCannotBecomeItsOwnDescendantsChild)
{
    Run("outer = CBaseWidget(); inner = CBaseWidget(); root:AddChild(outer); outer:AddChild(inner)");
    ConsoleCapture console;
    // The root is an ancestor of inner too, one level further up, so the check has to follow the
    // whole chain of parents and not just the nearest one.
    Run("inner:AddChild(outer); inner:AddChild(root); outer:MoveToParent(inner, true)");
    EXPECT_THAT(console.Lines(),
                ElementsAre(StartsWith("ERROR: A widget cannot become the child of its own descendant!"),
                            StartsWith("ERROR: A widget cannot become the child of its own descendant!"),
                            StartsWith("ERROR: A widget cannot move under itself!")));
    // The refused calls must leave every link as it was.
    EXPECT_TRUE(Boolean("outer:GetParent() == root and inner:GetParent() == outer"));
    // The tag -1 matches a child without a tag, so nil here means that inner took no child.
    EXPECT_TRUE(Boolean("inner:GetChildByTag(-1, true) == nil"));
    // A ring among the widgets would keep a walk down the children from ending, so a frame is run
    // over the tree as well.
    Frame(0.016f);
}

TEST_F(ScriptTest, WindowShowsAndHidesFromScripts)
{
    Run("win = CWindowWidget(); root:AddChild(win); win:Show()");
    auto* window = Object<QEL::veltrum::ui::CWindowWidget>("win");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    Run("win:Hide()");
    EXPECT_FALSE(window->IsShown());
}

TEST_F(ScriptTest, SceneGlobalFollowsEverySceneSwitch)
{
    auto& scenes = QEL::veltrum::managers::CScenesManager::GetInstance();
    scenes.InitRoot();
    CBaseWidget* first = nullptr;
    CBaseWidget* second = nullptr;
    // The creators store what they make, so that the global can be compared with the very widget
    // the manager received.
    scenes.RegisterSceneCreator("first", [&] { return first = CBaseWidget::Create(); });
    scenes.RegisterSceneCreator("second", [&] { return second = QEL::veltrum::ui::CWindowWidget::Create(); });

    scenes.SwitchScene("first");
    EXPECT_EQ(Object<CBaseWidget>("g_Scene"), first);
    // This second hold on the first scene outlives the switch, which only gives g_Scene a new
    // value.
    Run("keep = g_Scene");
    scenes.SwitchScene("second");
    EXPECT_EQ(Object<CBaseWidget>("g_Scene"), second);
    // The creator returns a base pointer, yet the script must see the scene as a window.
    EXPECT_TRUE(Boolean("getmetatable(g_Scene) == getmetatable(CWindowWidget())"));

    // The previous scene is deleted at the end of the frame; the script's hold on it is cut off.
    scenes.EndFrame();
    // The pool deletes the scene here, and from then on `keep` must raise an error.
    QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
    EXPECT_THAT(ErrorOf("keep:GetTag()"), HasSubstr("destroyed"));
    scenes.SetScene(nullptr);
    EXPECT_TRUE(Boolean("g_Scene == nil"));
}

TEST_F(ScriptTest, UsingAWidgetDeletedThroughThePoolIsAScriptError)
{
    // `alias` is the parent fetched again through the tree, so the cut must work for a widget
    // reached in either way.
    Run("parent = CBaseWidget(); child = CBaseWidget(); parent:AddChild(child); root:AddChild(parent)"
        "alias = root:GetChildByTag(-1, false)");
    Run("parent:Destroy()");
    // Queued, not deleted: still usable within the frame.
    Run("parent:SetTag(1); child:SetTag(2)");
    Frame(0.016f);
    // The uses cover the destroyed widget, the child deleted along with it, the alias, and a
    // deleted widget passed as an argument to a method and to a constructor.
    for (const char* use : {"parent:SetTag(3)", "child:GetTag()", "alias:GetPosition()", "root:AddChild(child)",
                            "CMoveToAction(child, 1, Vector(0, 0))"})
        EXPECT_THAT(ErrorOf(use), HasSubstr("destroyed")) << use;
    // Deletion also takes the parent out of the root's list, so no dead pointer stays there.
    EXPECT_EQ(root->GetChildren().size(), 0u);
    // The values themselves stay harmless.
    EXPECT_TRUE(Boolean("parent == parent and type(child) == 'userdata'"));
    // Collecting the values must not delete the widgets again, since the pool has already done so.
    Run("parent = nil; child = nil; alias = nil; collectgarbage()");
}

TEST_F(ScriptTest, AWidgetMadeAtTheAddressOfADeletedOneIsReachable)
{
    // The global `old` keeps its handle through the deletion, so it can be tried again once a new
    // widget exists.
    Run("old = CBaseWidget(); old:Destroy()");
    Frame(0.016f);
    // Whatever address the new widget gets, the script's new handle works and the old one stays cut off.
    Run("new = CBaseWidget(); root:AddChild(new); new:SetTag(8)");
    EXPECT_EQ(Number("new:GetTag()"), 8);
    EXPECT_THAT(ErrorOf("old:GetTag()"), HasSubstr("destroyed"));
}
} // namespace
} // namespace qeltest
