#pragma once
// The record that event listeners receive: kind, sending widget, pointer position, button or key, and the
// wheel's zoom factor with its pointer position.

#include "Vector.h"

namespace QEL::veltrum::ui
{
class CBaseWidget;
}

class CEvent
{
  public:
    explicit CEvent(int eventType = 0) : type(eventType) {}

    int type = 0;
    QEL::veltrum::ui::CBaseWidget* sender = nullptr;
    // A widget's pointer event position, in design units.
    QEL::Vector position;
    // 0 left, 2 right, or the key.
    int button = 0;
    // The wheel event's zoom factor.
    float value = 0.0f;
    // The wheel event's pointer position.
    QEL::Vector pointer;
};
