#pragma once
// How a clip or a sprite animation runs through its frames.

namespace QEL::veltrum::ui
{
enum AnimationType
{
    AnimationType_ForwardOnce = 0,
    AnimationType_BackwardOnce = 1,
    AnimationType_ForwardLoop = 2,
    AnimationType_BackwardLoop = 3,
    AnimationType_PingPong = 4,
};

// "forward_once", "backward_once", "forward_loop", "backward_loop" or "ping_pong"; any other text gives the
// fallback.
int GetAnimationTypeByName(const char* name, int fallback);

inline bool IsBackwardAnimation(int type) { return type == AnimationType_BackwardOnce || type == AnimationType_BackwardLoop; }
} // namespace QEL::veltrum::ui
