#pragma once
// The common shapes of a player's screen, and the check that a screen's controls and figures lie wholly inside
// the view at each of them: the view is set as a window of that size would set it, the windows lay themselves
// out again, and every visible control, text and pointer target is measured.

#include "CBaseWidget.h"
#include "CGameApplication.h"

#include <functional>
#include <string>
#include <vector>

namespace qeltest
{
struct ScreenShape
{
    const char* name;
    float width;
    float height;
};

// 16:9, 16:10, 4:3, 5:4 and 21:9, in the sizes players have.
const std::vector<ScreenShape>& CommonScreenShapes();

// The viewport of a window of that shape, then the render change that the windows and scenes follow.
void UseScreenShape(QEL::CGameApplication& application, const ScreenShape& shape);

// Every visible button, check box, slider, input field, text and pointer target under the widget whose box is
// not wholly inside the visible area, described for the message; empty when all are inside. The parts under a
// widget named in `scrolling` (a text that scrolls through the view by design) are left out.
std::vector<std::string> PartsOutsideTheView(QEL::veltrum::ui::CBaseWidget* root,
                                             const std::vector<std::string>& scrolling = {});

// Each of these widgets (pictures that take no input, such as a comic's page) whose box is not wholly inside
// the visible area, described for the message.
std::vector<std::string> FiguresOutsideTheView(const std::vector<QEL::veltrum::ui::CBaseWidget*>& figures);

// Each common shape in turn, then the first again (a view narrower than the last): `settle` lets the screen lay
// itself out, then every part outside the view, and every one of `figures` outside it, is a test failure,
// traced with the shape's name.
void ExpectInsideAtEveryShape(QEL::CGameApplication& application, QEL::veltrum::ui::CBaseWidget* screen,
                              const std::function<void()>& settle, const std::vector<std::string>& scrolling = {},
                              const std::vector<QEL::veltrum::ui::CBaseWidget*>& figures = {});
} // namespace qeltest
