#pragma once
// One keyframe of a clip's moving part: where the part is, how it is scaled, turned and faded at a point of the
// clip's time.

namespace QEL::veltrum::ui
{
struct ClipKeyframe
{
    float centerX = 0.0f;
    float centerY = 0.0f;
    float centerZ = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float scaleZ = 0.0f;
    // Degrees.
    float angle = 0.0f;
    // 0 to 255.
    float alpha = 0.0f;
    // Fraction 0 to 1 of the clip's total time.
    float time = 0.0f;
};
} // namespace QEL::veltrum::ui
