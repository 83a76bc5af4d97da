/*
 * Steps a widget tree through whole frames on the engine's own renderer, one update and one draw
 * per frame.
 */
#include "support/FuzzFrames.h"

#include "support/FuzzHost.h"

#include "CBaseWidget.h"
#include "CRender.h"
#include "CRenderState.h"
#include "CWidgetPool.h"

namespace qelfuzz
{
void PlayFrames(QEL::veltrum::ui::CBaseWidget* root, int frames, float frameTime)
{
    QEL::CGameApplication& engine = Engine();
    QEL::CRender& render = engine.GetRender();
    for (int frame = 0; frame < frames; ++frame)
    {
        root->Update(frameTime);
        render.BeginScene();
        root->Draw(engine.GetRenderState());
        render.Present();
        // Removed children leave the tree only after the draw, and the pool is flushed each frame
        // instead of once at the end.
        root->CleanupChildren();
        QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
    }
}
} // namespace qelfuzz
