#pragma once
// What keeps time on a still screen tells the frame loop when it needs the next pass, so that the loop can sleep
// until then (see CGameApplication::RequestPassWithin). Without an application it does nothing.

namespace QEL
{
// The next pass comes within these seconds; 0 keeps a pass at every due draw (something moves).
void RequestPassWithin(double seconds);
// Something moves: a pass at every due draw.
inline void RequestEveryPass() { RequestPassWithin(0.0); }
} // namespace QEL
