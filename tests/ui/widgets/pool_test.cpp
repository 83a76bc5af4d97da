#include "ui/widgets/WidgetFixture.h"

#include "CScenesManager.h"

#include <atomic>
#include <latch>
#include <thread>

namespace
{
using namespace QEL::veltrum::ui;

class PoolTest : public qeltest::WidgetTest
{
};

TEST_F(PoolTest, FlushDeletesWhatItsDestructorsQueueInTheSamePassAndAsksForACollect)
{
    auto& pool = CWidgetPool::GetInstance();
    pool.Flush();
    auto& scenes = QEL::veltrum::managers::CScenesManager::GetInstance();
    scenes.EndFrame();
    const size_t requestsBefore = scenes.GetPendingRequestCount();

    CBaseWidget* parent = CBaseWidget::Create();
    CBaseWidget* child = CBaseWidget::Create();
    parent->AddChild(child);
    int deleted = 0;
    child->SetDestroyCallback([&] { ++deleted; });
    // Queued on its own, the parent's destructor destroys its still-listed child.
    pool.QueueForDeletion(parent);
    EXPECT_EQ(pool.GetQueuedCount(), 1u);
    pool.Flush();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(pool.GetQueuedCount(), 0u);
    EXPECT_EQ(scenes.GetPendingRequestCount(), requestsBefore + 1);

    // An empty queue asks for nothing.
    pool.Flush();
    EXPECT_EQ(scenes.GetPendingRequestCount(), requestsBefore + 1);
    scenes.EndFrame();
    EXPECT_EQ(scenes.GetPendingRequestCount(), 0u);
}

TEST_F(PoolTest, APersistentWidgetLeavesTheQueueUndeleted)
{
    auto& pool = CWidgetPool::GetInstance();
    CBaseWidget* window = CBaseWidget::Create();
    window->SetPersistent(true);
    bool deleted = false;
    window->SetDestroyCallback([&] { deleted = true; });
    window->Destroy();
    EXPECT_TRUE(pool.IsQueued(window));
    pool.Flush();
    EXPECT_FALSE(deleted);
    EXPECT_FALSE(pool.IsQueued(window));
    EXPECT_FALSE(pool.IsLive(window));
    window->SetDestroyCallback(nullptr);
    delete window;
}

// The loader thread builds windows while the main thread ends its frames.
TEST_F(PoolTest, CreationOnAnotherThreadWhileTheMainThreadFlushesKeepsEveryWidget)
{
    auto& pool = CWidgetPool::GetInstance();
    // A flush asks the scene manager for a collect; made first, its cursor widget is counted before.
    QEL::veltrum::managers::CScenesManager::GetInstance();
    pool.Flush();
    const size_t liveBefore = pool.GetLiveCount();
    constexpr int kWidgets = 4000;
    std::atomic<bool> done{false};
    std::vector<CBaseWidget*> made;
    made.reserve(kWidgets);
    std::thread loader([&] {
        for (int i = 0; i < kWidgets; ++i)
            made.push_back(CBaseWidget::Create());
        done = true;
    });
    int flushed = 0;
    // At least one flush, even when a busy machine lets the loader finish first.
    do
    {
        CBaseWidget* temporary = CBaseWidget::Create();
        temporary->Destroy();
        pool.Flush();
        ++flushed;
    } while (!done);
    loader.join();
    EXPECT_EQ(pool.GetLiveCount(), liveBefore + kWidgets);
    for (CBaseWidget* widget : made)
        EXPECT_TRUE(pool.IsLive(widget));
    for (CBaseWidget* widget : made)
        widget->Destroy();
    pool.Flush();
    EXPECT_EQ(pool.GetLiveCount(), liveBefore);
    EXPECT_GT(flushed, 0);
}

// The loader thread builds a subtree and destroys it again (as a text replacing its glyphs or a slider its knob
// does while a window loads) while the main thread ends its frames: every widget is deleted once, and only
// after its Destroy has returned. Run under ThreadSanitizer, any read of a widget that the flush may already
// have deleted is reported; the counts below hold whatever the interleaving.
TEST_F(PoolTest, DestroyOnAnotherThreadWhileTheMainThreadFlushesDeletesEachWidgetOnceAfterwards)
{
    auto& pool = CWidgetPool::GetInstance();
    QEL::veltrum::managers::CScenesManager::GetInstance();
    pool.Flush();
    const size_t liveBefore = pool.GetLiveCount();
    constexpr int kRounds = 300;
    constexpr int kChildren = 6;
    std::atomic<int> deletions{0};
    for (int round = 0; round < kRounds; ++round)
    {
        std::latch start(2);
        std::atomic<bool> done{false};
        std::thread loader([&] {
            CBaseWidget* parent = CBaseWidget::Create();
            parent->SetDestroyCallback([&deletions] { ++deletions; });
            for (int i = 0; i < kChildren; ++i)
            {
                CBaseWidget* child = CBaseWidget::Create();
                child->SetDestroyCallback([&deletions] { ++deletions; });
                CBaseWidget* grandchild = CBaseWidget::Create();
                grandchild->SetDestroyCallback([&deletions] { ++deletions; });
                child->AddChild(grandchild);
                parent->AddChild(child);
            }
            // The first child is replaced on its own before the whole subtree goes.
            parent->GetChildren().front()->Destroy();
            start.arrive_and_wait();
            parent->Destroy();
            done = true;
        });
        start.arrive_and_wait();
        while (!done)
            pool.Flush();
        loader.join();
        pool.Flush();
    }
    EXPECT_EQ(deletions.load(), kRounds * (1 + 2 * kChildren));
    EXPECT_EQ(pool.GetLiveCount(), liveBefore);
    EXPECT_EQ(pool.GetQueuedCount(), 0u);
}
} // namespace
