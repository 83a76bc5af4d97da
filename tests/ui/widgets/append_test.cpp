/*
 * Checks how a batch of children joins a widget in one call. Each test hands AppendChildren a list
 * and reads back the child order, the parent links or the console. A batch normally enters the
 * child list at once; one given while Update walks that list waits for CleanupChildren.
 */
#include "ui/widgets/WidgetFixture.h"

#include "support/ConsoleCapture.h"

namespace
{
using namespace QEL::veltrum::ui;
using qeltest::ProbeWidget;

std::vector<CBaseWidget*> Children(const CBaseWidget* parent) { return parent->GetChildren(); }

class AppendTest : public qeltest::WidgetTest
{
  protected:
    static CBaseWidget* OnLayer(int layer)
    {
        CBaseWidget* widget = CBaseWidget::Create();
        widget->SetLayer(layer);
        return widget;
    }
};

TEST_F(AppendTest, ManyChildrenJoinAtTheEndInOneGrowthAndOneStableSortByTheirLayers)
{
    CBaseWidget* parent = MakeRoot();
    CBaseWidget* a = OnLayer(0);
    CBaseWidget* b = OnLayer(5);
    parent->AddChild(a);
    parent->AddChild(b);
    CBaseWidget* c = OnLayer(11);
    CBaseWidget* d = OnLayer(0);
    CBaseWidget* e = OnLayer(10);
    CBaseWidget* f = OnLayer(0);
    const std::vector<CBaseWidget*> added{c, d, e, f};
    parent->AppendChildren(added);
    // Layers 0 and 5 are present and 11, 0, 10, 0 arrive; sorted they read 0, 0, 0, 5, 10, 11, and
    // equal layers keep their order of arrival, hence a, d, f.
    EXPECT_EQ(Children(parent), (std::vector<CBaseWidget*>{a, d, f, b, e, c}));
    EXPECT_GE(parent->GetChildren().capacity(), 6u);
    EXPECT_EQ(parent->GetHighestLayer(), 11);
    for (size_t i = 0; i < parent->GetChildren().size(); ++i)
        EXPECT_EQ(parent->GetChildren()[i]->GetOrderIndex(), static_cast<int>(i));
    for (CBaseWidget* child : added)
    {
        EXPECT_EQ(child->GetParent(), parent);
        EXPECT_EQ(child->GetLayoutTransform().parent, &parent->GetLayoutTransform());
    }
    // They leave as any child does.
    parent->RemoveChild(e);
    EXPECT_EQ(Children(parent), (std::vector<CBaseWidget*>{a, d, f, b, c}));
    // Taken out of the parent, e is no longer reached through the root at clean-up, so the test
    // destroys it.
    e->Destroy();
}

TEST_F(AppendTest, NullItselfAndListedChildrenAreLeftOutWithALine)
{
    CBaseWidget* parent = MakeRoot();
    CBaseWidget* listed = CBaseWidget::Create();
    parent->AddChild(listed);
    CBaseWidget* fresh = CBaseWidget::Create();
    qeltest::ConsoleCapture console;
    parent->AppendChildren({nullptr, parent, listed, fresh});
    // One line each for the null, the parent itself and the child already listed.
    EXPECT_EQ(console.Lines().size(), 3u);
    EXPECT_EQ(Children(parent), (std::vector<CBaseWidget*>{listed, fresh}));
    EXPECT_EQ(parent->GetParent(), nullptr);
}

TEST_F(AppendTest, ChildrenAppendedDuringAWalkEnterAtTheEndOfTheFrame)
{
    CBaseWidget* root = MakeRoot();
    auto* walker = ProbeWidget::Make();
    root->AddChild(walker);
    CBaseWidget* late = OnLayer(-1);
    late->SetTag(41);
    walker->onUpdate = [&] { root->AppendChildren({late}); };
    root->Update(0.016f);
    walker->onUpdate = nullptr;
    // The walked list has not grown, yet the child already has its parent and answers a search by
    // tag.
    EXPECT_EQ(root->GetChildren().size(), 1u);
    EXPECT_EQ(late->GetParent(), root);
    EXPECT_EQ(root->GetChildByTag(41, false), late);
    root->CleanupChildren();
    EXPECT_EQ(Children(root), (std::vector<CBaseWidget*>{late, walker}));
}
} // namespace
