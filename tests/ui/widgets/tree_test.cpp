/*
 * Pins down how widgets behave as a tree: where children are laid out, how colour and opacity flow
 * down, how siblings are ordered, found and moved, and when they are deleted. Tests build widgets
 * with CBaseWidget::Create or the fixture's helpers, attach them under a root, change one side and
 * read the result from the other. Layout and shown colour are derived from the parent, while
 * logical position and own colour belong to the child, and many checks compare the two. Destroy
 * marks and queues a pooled widget, and the pool's Flush deletes it, so pointers stay readable
 * between the two calls.
 */
#include "ui/widgets/WidgetFixture.h"

#include "support/ConsoleCapture.h"
#include "support/TestNames.h"

#include <cmath>

namespace
{
using namespace QEL::veltrum::ui;
using QEL::Color;
using QEL::Vector;
using qeltest::ProbeWidget;

class TreeTest : public qeltest::WidgetTest
{
};

// One layout expectation. On each axis the result is the anchor point within the parent, plus the
// logical offset, minus the parent's hot spot. For a 200x100 parent anchored UL with hot spot MID,
// the offset (10, 20) gives 0 + 10 - 100 = -90 and 0 + 20 - 50 = -30.
struct AnchorCase
{
    int anchor;
    int parentHotSpot;
    Vector parentSize;
    Vector logical;
    // The layout position, measured from the parent's hot spot rather than its upper left corner,
    // which is why it can be negative for a positive offset.
    Vector expected;
};

class AnchorLayoutTest : public qeltest::WidgetTest, public testing::WithParamInterface<AnchorCase>
{
};

// Reads the result straight after AddChild, with no update in between, so attaching must itself
// run the layout. The final check makes sure that layout writes a separate value and leaves the
// logical position as it was given.
TEST_P(AnchorLayoutTest, PlacesTheLogicalPositionFromTheAnchorPointLessTheParentsHotSpot)
{
    const AnchorCase& c = GetParam();
    CBaseWidget* parent = MakeRoot();
    parent->SetSize(c.parentSize);
    parent->SetHotSpot(c.parentHotSpot, Vector());
    CBaseWidget* child = CBaseWidget::Create();
    child->SetAnchor(c.anchor);
    child->SetPosition(c.logical);
    parent->AddChild(child);
    EXPECT_FLOAT_EQ(child->GetLayoutPosition().x, c.expected.x);
    EXPECT_FLOAT_EQ(child->GetLayoutPosition().y, c.expected.y);
    EXPECT_EQ(child->GetPosition(), c.logical);
}

// The hot spot kind as the screen files write it, for the case names.
std::string HotSpotName(int kind)
{
    // The index is the hot spot constant itself, so the order here has to follow the HS_ values. A
    // mismatch would mislabel cases without changing what they check, as the names are used for
    // nothing else.
    const char* const names[] = {"UL", "MU", "UR", "ML", "MID", "MR", "DL", "MD", "DR"};
    return kind >= 0 && kind < 9 ? names[kind] : "custom";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorLayoutTest,
    testing::Values(AnchorCase{HS_UL, HS_MID, {200, 100}, {10, 20}, {-90, -30}},
                    AnchorCase{HS_UL, HS_UL, {200, 100}, {10, 20}, {10, 20}},
                    AnchorCase{HS_MID, HS_MID, {200, 100}, {10, 20}, {10, 20}},
                    AnchorCase{HS_DR, HS_UL, {200, 100}, {-5, -5}, {195, 95}},
                    AnchorCase{HS_MU, HS_DR, {200, 100}, {0, 0}, {-100, -100}},
                    // A parent without a size anchors against the application's logical size.
                    AnchorCase{HS_UL, HS_MID, {0, 0}, {0, 0}, {-683, -384}}),
    [](const testing::TestParamInfo<AnchorCase>& info) {
        // The first and last cases share the same anchor and hot spot, so the suffix for a zero
        // width is what tells their descriptions apart.
        return qeltest::CaseName(info.index, "anchor " + HotSpotName(info.param.anchor) + " parent " +
                                                 HotSpotName(info.param.parentHotSpot) +
                                                 (info.param.parentSize.x == 0 ? " unsized" : ""));
    });

// Positions follow from the default centre hot spot. In a 100 wide parent the DR anchor lies at
// 100 - 50 = 50, and the leaf's UL anchor in the 40 wide middle lies at 0 - 20 = -20. At a width
// of 300 the middle moves to 300 - 150 = 150.
TEST_F(TreeTest, LayoutReachesGrandchildrenAndRunsAgainWhenTheParentResizes)
{
    CBaseWidget* parent = MakeRoot();
    parent->SetSizeF(100, 100, 0);
    CBaseWidget* middle = CBaseWidget::Create();
    middle->SetSizeF(40, 40, 0);
    middle->SetAnchor(HS_DR);
    parent->AddChild(middle);
    CBaseWidget* leaf = CBaseWidget::Create();
    leaf->SetAnchor(HS_UL);
    middle->AddChild(leaf);
    EXPECT_FLOAT_EQ(middle->GetLayoutPosition().x, 50);
    EXPECT_FLOAT_EQ(leaf->GetLayoutPosition().x, -20);
    parent->SetSizeF(300, 100, 0);
    EXPECT_FLOAT_EQ(middle->GetLayoutPosition().x, 150);
    // A suspended widget is left as it was, with its subtree.
    middle->SetLayoutSuspended(true);
    parent->SetSizeF(100, 100, 0);
    // Without the suspension the resize back to 100 would have returned this to 50, so 150 shows
    // that the layout was skipped.
    EXPECT_FLOAT_EQ(middle->GetLayoutPosition().x, 150);
}

// Only one turn is added or taken away, not a full modulo: 370 becomes 10 and -30 becomes 330, but
// 800 becomes 440 and stays above a turn. Exactly 360 becomes 0. The widget keeps degrees, while
// its layout transform holds the same angle in radians.
TEST_F(TreeTest, RotationWrapsOnceIntoAFullTurn)
{
    CBaseWidget* widget = MakeRoot();
    const std::pair<float, float> cases[] = {{370, 10}, {-30, 330}, {800, 440}, {360, 0}, {0, 0}};
    for (const auto& [given, kept] : cases)
    {
        widget->SetRotation(given);
        EXPECT_FLOAT_EQ(widget->GetRotation(), kept) << given;
        EXPECT_FLOAT_EQ(widget->GetLayoutTransform().rotation, kept * 3.1415927f / 180.0f);
    }
}

// One cascade expectation, with colours packed as alpha, red, green, blue. A cascaded channel is
// the product of both values over 255: own alpha 0x80 under parent alpha 0x80 gives 128 * 128 /
// 255, about 64, or 0x40.
struct CascadeCase
{
    const char* name;
    bool cascadeOpacity;
    bool cascadeColor;
    // Shields the child from the parent's red, green and blue only. In the IgnoresColour case the
    // parent's alpha 0x80 still comes through while FF4020 stays as it was.
    bool ignoreParentColor;
    Color parent;
    Color childOwn;
    Color expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const CascadeCase& testCase, std::ostream* out) { *out << testCase.name; }

class ColourCascadeTest : public qeltest::WidgetTest, public testing::WithParamInterface<CascadeCase>
{
};

// The child gets its own colour before it has a parent, so the first check covers the cascade done
// by AddChild and the second the one done by SetColor on the parent.
TEST_P(ColourCascadeTest, ChildShowsItsOwnColourScaledByTheParentsCascade)
{
    const CascadeCase& c = GetParam();
    CBaseWidget* parent = MakeRoot();
    parent->SetCascadeOpacity(c.cascadeOpacity);
    parent->SetCascadeColorChange(c.cascadeColor);
    parent->SetColor(c.parent, true);
    CBaseWidget* child = CBaseWidget::Create();
    child->SetIgnoreParentColor(c.ignoreParentColor);
    child->SetColor(c.childOwn, true);
    parent->AddChild(child);
    EXPECT_EQ(child->GetColor().GetPackedColor(), c.expected.GetPackedColor());
    // Setting the parent's colour again re-cascades from the child's own colour.
    parent->SetColor(c.parent, true);
    // Catches a cascade that compounds. Scaling the shown colour instead of the own one would take
    // OpacityHalf from 0x40 down to 0x20 here.
    EXPECT_EQ(child->GetColor().GetPackedColor(), c.expected.GetPackedColor());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColourCascadeTest,
    testing::Values(CascadeCase{"OpacityFull", true, false, false, Color(0x80FFFFFF), Color(0xFFFFFFFF), Color(0x80FFFFFF)},
                    CascadeCase{"OpacityHalf", true, false, false, Color(0x80FFFFFF), Color(0x80FFFFFF), Color(0x40FFFFFF)},
                    CascadeCase{"NoOpacity", false, false, false, Color(0x80FFFFFF), Color(0x80FFFFFF), Color(0x80FFFFFF)},
                    CascadeCase{"Colour", true, true, false, Color(0xFF808080), Color(0xFFFF4020), Color(0xFF802010)},
                    CascadeCase{"IgnoresColour", true, true, true, Color(0x80808080), Color(0xFFFF4020), Color(0x80FF4020)},
                    CascadeCase{"NoColour", true, false, false, Color(0xFF000000), Color(0xFF123456), Color(0xFF123456)}),
    [](const testing::TestParamInfo<CascadeCase>& info) { return std::string(info.param.name); });

// SetOpacity replaces the parent's alpha instead of scaling it, and the children are recomputed
// from their own alpha. The half child goes to 128 * 64 / 255, about 32; starting from its shown
// 64 it would have ended near 16.
TEST_F(TreeTest, OpacityOnTheParentReachesChildrenWithoutApplyingItsParentAgain)
{
    CBaseWidget* parent = MakeRoot();
    parent->SetColor(Color(0x80FFFFFF), true);
    CBaseWidget* full = CBaseWidget::Create();
    CBaseWidget* half = CBaseWidget::Create();
    half->SetColor(Color(0x80FFFFFF), true);
    parent->AddChild(full);
    parent->AddChild(half);
    EXPECT_EQ(full->GetColor().GetA(), 128u);
    EXPECT_EQ(half->GetColor().GetA(), 64u);
    parent->SetOpacity(64);
    EXPECT_EQ(parent->GetColor().GetA(), 64u);
    EXPECT_EQ(full->GetColor().GetA(), 64u);
    EXPECT_EQ(half->GetColor().GetA(), 32u);
}

// Returns the list by value, so a comparison works on a snapshot of the order at that moment.
std::vector<CBaseWidget*> Children(CBaseWidget* parent) { return parent->GetChildren(); }

// Covers the default sort by layer, lowest first, where equal layers keep their existing order.
// With a and c on 0, b on 2 and low on -1 the list is low, a, c, b, and the order index is the
// position in that list.
TEST_F(TreeTest, LayersSortStablyAndFrontAndBackMoveAcrossThem)
{
    CBaseWidget* parent = MakeRoot();
    CBaseWidget* a = CBaseWidget::Create();
    CBaseWidget* b = CBaseWidget::Create();
    CBaseWidget* c = CBaseWidget::Create();
    CBaseWidget* low = CBaseWidget::Create();
    b->SetLayer(2);
    low->SetLayer(-1);
    parent->AddChild(a);
    parent->AddChild(b);
    parent->AddChild(c);
    parent->AddChild(low);
    EXPECT_EQ(Children(parent), (std::vector<CBaseWidget*>{low, a, c, b}));
    EXPECT_EQ(c->GetOrderIndex(), 2);

    parent->BringChildToFront(a);
    // Moving to the front assigns a layer one above the highest sibling, here 2 + 1 = 3, so the
    // widget's layer is changed for good and not just its place in the list.
    EXPECT_EQ(a->GetLayer(), 3);
    EXPECT_EQ(Children(parent), (std::vector<CBaseWidget*>{low, c, b, a}));

    // Back means layer 0: a child of a negative layer stays below it.
    parent->SendChildToBack(b);
    EXPECT_EQ(b->GetLayer(), 0);
    // Now that b shares layer 0 with c, the stable sort keeps it behind c, where it already stood.
    // Going to the back therefore does not promise first place, even within layer 0.
    EXPECT_EQ(Children(parent), (std::vector<CBaseWidget*>{low, c, b, a}));

    // A layer change re-sorts the parent.
    c->SetLayer(5);
    EXPECT_EQ(Children(parent), (std::vector<CBaseWidget*>{low, b, a, c}));
}

// In this mode layers have no say: c stays last despite its layer of -4. Front means the end of
// the list and back means its start, and the other children keep their relative order.
TEST_F(TreeTest, InsertionOrderModeMovesChildrenToTheEnds)
{
    CBaseWidget* parent = MakeRoot();
    parent->SetSortMode(CBaseWidget::kSortByInsertion);
    CBaseWidget* a = CBaseWidget::Create();
    CBaseWidget* b = CBaseWidget::Create();
    CBaseWidget* c = CBaseWidget::Create();
    c->SetLayer(-4);
    parent->AddChild(a);
    parent->AddChild(b);
    parent->AddChild(c);
    EXPECT_EQ(Children(parent), (std::vector<CBaseWidget*>{a, b, c}));
    parent->BringChildToFront(a);
    EXPECT_EQ(Children(parent), (std::vector<CBaseWidget*>{b, c, a}));
    parent->SendChildToBack(c);
    EXPECT_EQ(Children(parent), (std::vector<CBaseWidget*>{c, b, a}));
}

// Both widgets share a layer, so the list position decides. Adding a child that is already there
// moves it behind its siblings instead of listing it twice.
TEST_F(TreeTest, ReAddingAChildLeavesOneEntryAtTheEnd)
{
    CBaseWidget* parent = MakeRoot();
    CBaseWidget* window = CBaseWidget::Create();
    CBaseWidget* other = CBaseWidget::Create();
    parent->AddChild(window);
    parent->AddChild(other);
    parent->AddChild(window);
    EXPECT_EQ(Children(parent), (std::vector<CBaseWidget*>{other, window}));
}

// The capture has to exist before the two calls, since it is their output that is compared. Both
// calls must leave the tree untouched; a widget that became its own parent would send any
// recursive walk round in a circle.
TEST_F(TreeTest, AddRefusesNullAndItselfWithALine)
{
    CBaseWidget* parent = MakeRoot();
    parent->SetName("panel");
    qeltest::ConsoleCapture console;
    parent->AddChild(nullptr);
    parent->AddChild(parent);
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{"ERROR: Child is NULL!",
                                                         "ERROR: You try to add object as his child! panel"}));
    EXPECT_TRUE(parent->GetChildren().empty());
    EXPECT_EQ(parent->GetParent(), nullptr);
}

// An add made while the parent's children are being walked sets the parent link at once but holds
// the widget in a pending list, so the walked list does not change under the iteration. Searches
// look in both lists, and a recursive one also descends into pending subtrees, which is how tag 78
// is found.
TEST_F(TreeTest, ChildAddedDuringAWalkIsFoundByTagAndNameAndEntersAtTheEndOfTheFrame)
{
    CBaseWidget* root = MakeRoot();
    auto* walker = ProbeWidget::Make();
    root->AddChild(walker);
    CBaseWidget* late = CBaseWidget::Create();
    late->SetTag(77);
    late->SetName("late");
    CBaseWidget* inner = CBaseWidget::Create();
    inner->SetTag(78);
    late->AddChild(inner);
    walker->onUpdate = [&] {
        root->AddChild(late);
        EXPECT_EQ(late->GetParent(), root);
    };
    root->Update(0.016f);
    // Dropped before anything else runs, because the callback would add the widget again on
    // another update and it refers to locals of this test.
    walker->onUpdate = nullptr;
    EXPECT_EQ(root->GetChildren().size(), 1u);
    EXPECT_EQ(root->GetChildByTag(77, false), late);
    EXPECT_EQ(root->GetChildByName("late", false), late);
    EXPECT_EQ(root->GetChildByTag(78, false), nullptr);
    EXPECT_EQ(root->GetChildByTag(78, true), inner);
    // Merges the pending children into the real list. Until this call the root still reports one
    // child.
    root->CleanupChildren();
    EXPECT_EQ(Children(root), (std::vector<CBaseWidget*>{walker, late}));
    EXPECT_TRUE(root->GetPendingChildren().empty());
}

// Guards against a leak: a pending child is in neither the walked list nor the pool's queue when
// its parent goes. Both orders are run because the add can come before the parent is marked or
// after it, and the late widget has to be deleted either way.
TEST_F(TreeTest, AChildAddedDuringAWalkIsDeletedWithAParentDestroyedInTheSameFrame)
{
    for (const bool addFirst : {true, false})
    {
        SCOPED_TRACE(addFirst ? "added, then the parent destroyed" : "parent destroyed, then added");
        CBaseWidget* root = MakeRoot();
        CBaseWidget* scene = CBaseWidget::Create();
        root->AddChild(scene);
        auto* button = ProbeWidget::Make();
        scene->AddChild(button);
        CBaseWidget* late = CBaseWidget::Create();
        bool lateDeleted = false;
        late->SetDestroyCallback([&lateDeleted] { lateDeleted = true; });
        button->onUpdate = [&] {
            if (addFirst)
                scene->AddChild(late);
            scene->Destroy();
            if (!addFirst)
                scene->AddChild(late);
        };
        root->Update(0.016f);
        EndOfFrame(root);
        EXPECT_TRUE(lateDeleted);
    }
}

// The deep match under the first child wins over the second child, although the latter is closer
// to the root. The non-recursive search sees only direct children and so returns the second one
// for the same tag.
TEST_F(TreeTest, RecursiveSearchGoesDepthFirstBeforeTheNextSibling)
{
    CBaseWidget* root = MakeRoot();
    CBaseWidget* first = CBaseWidget::Create();
    CBaseWidget* deep = CBaseWidget::Create();
    CBaseWidget* second = CBaseWidget::Create();
    deep->SetTag(5);
    second->SetTag(5);
    first->AddChild(deep);
    root->AddChild(first);
    root->AddChild(second);
    EXPECT_EQ(root->GetChildByTag(5, true), deep);
    EXPECT_EQ(root->GetChildByTag(5, false), second);
    EXPECT_EQ(root->GetChildByName("missing", true), nullptr);
}

// Destroying a scene detaches a persistent child instead of marking it, and the child keeps its
// own subtree. The button is not persistent itself; it survives because the destruction stops at
// the window.
TEST_F(TreeTest, PersistentWindowSurvivesItsSceneAndIsNeverDeleted)
{
    CBaseWidget* root = MakeRoot();
    CBaseWidget* scene = CBaseWidget::Create();
    root->AddChild(scene);
    CBaseWidget* window = CBaseWidget::Create();
    window->SetPersistent(true);
    CBaseWidget* button = CBaseWidget::Create();
    window->AddChild(button);
    scene->AddChild(window);
    bool windowDeleted = false;
    window->SetDestroyCallback([&] { windowDeleted = true; });

    root->RemoveChild(scene);
    scene->Destroy();
    EXPECT_TRUE(scene->IsMarkedForDeletion());
    EXPECT_FALSE(window->IsMarkedForDeletion());
    EXPECT_EQ(window->GetParent(), nullptr);
    EXPECT_EQ(window->GetChildren().size(), 1u);
    QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
    EXPECT_FALSE(windowDeleted);
    EXPECT_FALSE(button->IsMarkedForDeletion());

    // The next scene adds the same window and works with it.
    CBaseWidget* next = CBaseWidget::Create();
    root->AddChild(next);
    next->AddChild(window);
    EXPECT_EQ(window->GetParent(), next);
    // The window was never given a tag, and -1 is what an untagged widget answers to.
    EXPECT_EQ(next->GetChildByTag(-1, false), window);
    // Out of the pool since its first Destroy, it is its owner's to delete.
    next->RemoveChild(window);
    delete window;
}

// Destroy takes the whole subtree with it, so one call queues the child and the grandchild. The
// second call must add nothing: the queue holds 2 entries and the flush runs 2 callbacks. The
// pointers are still valid for the checks before the flush, but not after it.
TEST_F(TreeTest, WidgetsAreDeletedOnlyByTheFlushAndOnlyOnce)
{
    auto& pool = QEL::veltrum::ui::CWidgetPool::GetInstance();
    CBaseWidget* root = MakeRoot();
    CBaseWidget* child = CBaseWidget::Create();
    CBaseWidget* grandchild = CBaseWidget::Create();
    child->AddChild(grandchild);
    root->AddChild(child);
    int deletions = 0;
    child->SetDestroyCallback([&] { ++deletions; });
    grandchild->SetDestroyCallback([&] { ++deletions; });

    child->Destroy();
    child->Destroy();
    EXPECT_TRUE(child->IsMarkedForDeletion());
    EXPECT_TRUE(grandchild->IsMarkedForDeletion());
    EXPECT_TRUE(child->GetChildren().empty());
    EXPECT_TRUE(pool.IsQueued(child));
    EXPECT_FALSE(pool.IsLive(child));
    // Out of the list at once, since no walk of it runs, and alive until the flush.
    EXPECT_TRUE(root->GetChildren().empty());
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(pool.GetQueuedCount(), 2u);

    // Tidying the list is separate from deleting: the child has already left it, and the callbacks
    // still have not run afterwards.
    root->CleanupChildren();
    EXPECT_TRUE(root->GetChildren().empty());
    EXPECT_EQ(deletions, 0);
    pool.Flush();
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(pool.GetQueuedCount(), 0u);

    // A widget that never entered the pool is never queued.
    CBaseWidget outsider;
    // This widget lives on the stack, so queueing it would make a later flush call delete on
    // memory that was not allocated with new.
    outsider.Destroy();
    EXPECT_FALSE(pool.IsQueued(&outsider));
}

// The removed child is only marked and queued, so it can still be read here. Its own alpha starts
// at 255 and ends at 128, the value it showed under the half transparent root.
TEST_F(TreeTest, RemoveAllChildrenDestroysThemAndRecomputesTheirColour)
{
    CBaseWidget* root = MakeRoot();
    root->SetColor(Color(0x80FFFFFF), true);
    CBaseWidget* child = CBaseWidget::Create();
    root->AddChild(child);
    root->RemoveAllChildren();
    EXPECT_TRUE(root->GetChildren().empty());
    EXPECT_TRUE(child->IsMarkedForDeletion());
    EXPECT_EQ(child->GetParent(), nullptr);
    // The colour shown under the old parent became its own.
    EXPECT_EQ(child->GetOwnColor().GetA(), 128u);
}

// The parent a widget is moved to. The starting parent is the same in each case and is itself
// shifted, turned by 15 degrees and scaled by 1.5, so the move has to undo one transform and apply
// another.
struct MoveCase
{
    const char* name;
    Vector parentPosition;
    float parentRotation;
    Vector parentScale;
};

void PrintTo(const MoveCase& testCase, std::ostream* out) { *out << testCase.name; }

class MoveToParentTest : public qeltest::WidgetTest, public testing::WithParamInterface<MoveCase>
{
};

// Compares the world transform and the four screen corners from before and after the move. The hit
// polygon is refreshed by UpdateCornerQuad, so that call has to come before each reading, and the
// first corners are copied so that the second refresh cannot alter them.
TEST_P(MoveToParentTest, KeepingTheWorldTransformLeavesTheWidgetInPlaceOnScreen)
{
    const MoveCase& c = GetParam();
    CBaseWidget* root = MakeRoot();
    CBaseWidget* from = CBaseWidget::Create();
    from->SetPositionF(30, -20, 0);
    from->SetRotation(15);
    from->SetScaleF(1.5f, 1.5f, 1);
    root->AddChild(from);
    CBaseWidget* to = CBaseWidget::Create();
    to->SetPosition(c.parentPosition);
    to->SetRotation(c.parentRotation);
    to->SetScale(c.parentScale);
    root->AddChild(to);
    CBaseWidget* moved = CBaseWidget::Create();
    moved->SetHotSpot(HS_UL, Vector());
    moved->SetSizeF(20, 10, 0);
    moved->SetPositionF(12, 7, 0);
    moved->SetRotation(10);
    from->AddChild(moved);

    const QEL::CTransform before = moved->GetLayoutTransform().GetWorldTransform();
    moved->UpdateCornerQuad();
    const std::vector<Vector> cornersBefore = moved->GetHitPolygon();
    moved->MoveToParent(to, true);
    // Stops the test here on failure, since the comparisons below mean nothing unless the widget
    // really changed parents.
    ASSERT_EQ(moved->GetParent(), to);
    const QEL::CTransform after = moved->GetLayoutTransform().GetWorldTransform();
    EXPECT_NEAR(after.position.x, before.position.x, 0.05f);
    EXPECT_NEAR(after.position.y, before.position.y, 0.05f);
    // The same turn on screen; the kept angle may differ by a whole turn.
    EXPECT_NEAR(std::remainder(after.rotation - before.rotation, 2.0f * 3.1415927f), 0.0f, 1e-4f);
    EXPECT_NEAR(after.scale.x, before.scale.x, 1e-4f);
    EXPECT_NEAR(after.scale.y, before.scale.y, 1e-4f);
    moved->UpdateCornerQuad();
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(moved->GetHitPolygon()[i].x, cornersBefore[i].x, 0.05f) << i;
        EXPECT_NEAR(moved->GetHitPolygon()[i].y, cornersBefore[i].y, 0.05f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveToParentTest,
                         testing::Values(MoveCase{"Translated", {100, 50}, 0, {1, 1, 1}},
                                         MoveCase{"Scaled", {-40, 10}, 0, {2, 0.5f, 1}},
                                         MoveCase{"Rotated", {5, 5}, 90, {1, 1, 1}},
                                         MoveCase{"ScaledAndRotated", {-200, 120}, 33, {0.5f, 0.5f, 1}}),
                         [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// An anchored widget's layout position includes the size of its parent, so the move has to work
// out a new logical offset from the new parent's DR corner. Going from a 100x100 box to a 50x40
// one would shift the widget if only the parents' positions were taken into account.
TEST_F(TreeTest, MoveKeepingWorldHonoursTheAnchor)
{
    CBaseWidget* root = MakeRoot();
    CBaseWidget* from = AddBox(root, 0, 0, 100, 100);
    CBaseWidget* to = AddBox(root, 300, 200, 50, 40);
    CBaseWidget* moved = CBaseWidget::Create();
    moved->SetAnchor(HS_DR);
    moved->SetPositionF(-10, -10, 0);
    from->AddChild(moved);
    const QEL::CTransform before = moved->GetLayoutTransform().GetWorldTransform();
    moved->MoveToParent(to, true);
    const QEL::CTransform after = moved->GetLayoutTransform().GetWorldTransform();
    EXPECT_NEAR(after.position.x, before.position.x, 1e-3f);
    EXPECT_NEAR(after.position.y, before.position.y, 1e-3f);
}

// With false the local values are carried over untouched, so the widget keeps (4, 5) and simply
// takes on the new parent's scale of 3 on screen.
TEST_F(TreeTest, MoveWithoutKeepingWorldKeepsTheLocalTransform)
{
    CBaseWidget* root = MakeRoot();
    CBaseWidget* from = CBaseWidget::Create();
    CBaseWidget* to = CBaseWidget::Create();
    to->SetScaleOne(3);
    root->AddChild(from);
    root->AddChild(to);
    CBaseWidget* moved = CBaseWidget::Create();
    moved->SetPositionF(4, 5, 0);
    from->AddChild(moved);
    moved->MoveToParent(to, false);
    EXPECT_EQ(moved->GetParent(), to);
    EXPECT_TRUE(from->GetChildren().empty());
    EXPECT_EQ(moved->GetLayoutPosition(), Vector(4, 5, 0));
    // Without a parent the new parent simply adds it; the same parent changes nothing.
    CBaseWidget* loose = CBaseWidget::Create();
    loose->MoveToParent(to, true);
    EXPECT_EQ(loose->GetParent(), to);
    loose->MoveToParent(to, true);
    // The two are the moved and the loose widget; the repeated move to the same parent has not
    // added a third entry.
    EXPECT_EQ(to->GetChildren().size(), 2u);
}

// The point is taken back through each level in turn. For x, (140 - 100) / 2 = 20 in the parent,
// less the child's 10 gives 10; for y, 40 / 2 = 20, less 10 gives 10. The result is measured from
// the child's position.
TEST_F(TreeTest, WorldToLocalUndoesTheTransformChain)
{
    CBaseWidget* root = MakeRoot();
    CBaseWidget* parent = CBaseWidget::Create();
    parent->SetPositionF(100, 0, 0);
    parent->SetScaleOne(2);
    root->AddChild(parent);
    CBaseWidget* child = AddBox(parent, 10, 10, 20, 20);
    const Vector local = child->WorldToLocal(Vector(140, 40, 0));
    EXPECT_NEAR(local.x, 10, 1e-4f);
    EXPECT_NEAR(local.y, 10, 1e-4f);
}
} // namespace
