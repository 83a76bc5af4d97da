#pragma once
// A test application with a 1366 x 768 screen, a probe widget that notes what reaches it, and clean-up that
// destroys what a test made and flushes the widget pool.

#include "CBaseWidget.h"
#include "CGameApplication.h"
#include "CRenderState.h"
#include "CWidgetPool.h"
#include "MathUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qeltest
{
// Notes its event kinds, the matrix on top of the stack when it draws, and the order of draws and updates.
class ProbeWidget : public QEL::veltrum::ui::CBaseWidget
{
  public:
    static ProbeWidget* Make(std::vector<std::string>* journal = nullptr, const std::string& name = "")
    {
        auto* probe = new ProbeWidget();
        probe->Init();
        QEL::veltrum::ui::CWidgetPool::GetInstance().Add(probe);
        probe->journal = journal;
        probe->SetName(name);
        return probe;
    }

    QEL::veltrum::ui::ReturnCodes DrawSelf(QEL::CRenderState& state) override
    {
        drawnWith = state.GetTop();
        ++drawCount;
        if (journal)
            journal->push_back("draw " + GetName());
        if (onDraw)
            onDraw(state);
        return QEL::veltrum::ui::ReturnCodes_None;
    }

    QEL::veltrum::ui::ReturnCodes Update(float dt) override
    {
        if (journal && IsUpdatable())
            journal->push_back("update " + GetName());
        if (onUpdate)
            onUpdate();
        return CBaseWidget::Update(dt);
    }

    std::vector<std::string>* journal = nullptr;
    std::function<void(QEL::CRenderState&)> onDraw;
    std::function<void()> onUpdate;
    QEL::CMatrix drawnWith;
    int drawCount = 0;
};

class WidgetTest : public testing::Test
{
  protected:
    WidgetTest()
    {
        QEL::FillSinTable();
        g_GameApplication = &application;
        application.GetSystemInfo().UpdateViewport(QEL::Vector(1366.0f, 768.0f), QEL::Vector(1366.0f, 768.0f),
                                                   application.GetLogicalSize());
    }

    ~WidgetTest() override
    {
        for (QEL::veltrum::ui::CBaseWidget* widget : m_Made)
            widget->Destroy();
        QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
        g_GameApplication = nullptr;
    }

    // A container destroyed with its subtree at the end of the test.
    QEL::veltrum::ui::CBaseWidget* MakeRoot()
    {
        QEL::veltrum::ui::CBaseWidget* root = QEL::veltrum::ui::CBaseWidget::Create();
        m_Made.push_back(root);
        return root;
    }

    // A box of the given size with its top-left corner at the position, under the parent.
    static QEL::veltrum::ui::CBaseWidget* AddBox(QEL::veltrum::ui::CBaseWidget* parent, float x, float y, float width,
                                               float height)
    {
        QEL::veltrum::ui::CBaseWidget* box = QEL::veltrum::ui::CBaseWidget::Create();
        box->SetHotSpot(QEL::veltrum::ui::HS_UL, QEL::Vector());
        box->SetSizeF(width, height, 0.0f);
        // Anchored at the parent's own pivot, so the position is measured from the parent's origin.
        box->SetAnchor(parent->GetHotSpot());
        box->SetPositionF(x, y, 0.0f);
        box->SetCatchTouch(true);
        parent->AddChild(box);
        return box;
    }

    void EndOfFrame(QEL::veltrum::ui::CBaseWidget* root)
    {
        root->CleanupChildren();
        QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
    }

    QEL::CGameApplication application;
    QEL::CRenderState renderState;

  private:
    std::vector<QEL::veltrum::ui::CBaseWidget*> m_Made;
};
} // namespace qeltest
