/*
 * Turns an animation type's text name into its number, giving the caller's fallback for a null or
 * unknown name.
 */
#include "AnimationType.h"

#include <cstring>

namespace QEL::veltrum::ui
{
int GetAnimationTypeByName(const char* name, int fallback)
{
    // The index found is the value returned, so the order must match the AnimationType values:
    // "ping_pong" gives 4. The match is case-sensitive. A new name also needs the loop bound
    // raised.
    static const char* const kNames[] = {"forward_once", "backward_once", "forward_loop", "backward_loop", "ping_pong"};
    if (name == nullptr)
        return fallback;
    for (int type = 0; type < 5; ++type)
    {
        if (std::strcmp(name, kNames[type]) == 0)
            return type;
    }
    return fallback;
}
} // namespace QEL::veltrum::ui
