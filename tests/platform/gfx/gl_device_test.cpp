// Pixels read back from real frames of the OpenGL device, headless.
#include "GfxTestHelpers.h"

namespace gfxtest
{
namespace
{
using Pixels = std::vector<uint32_t>;

TEST_F(GLDeviceFixture, QuadWithHalfPixelEdgesCoversExactlyThePixelsBetweenThem)
{
    BeginFrame(0xFF000000);
    m_Batch->Add(1.5f, 2.5f, 5.5f, 4.5f, 0xFFFF0000); // pixels x 2..5, y 3..4
    ASSERT_EQ(m_Batch->Draw(), Result::Ok);
    const Pixels pixels = EndFrame();
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
        {
            const bool inside = x >= 2 && x <= 5 && y >= 3 && y <= 4;
            EXPECT_EQ(At(pixels, x, y), inside ? 0xFFFF0000u : 0xFF000000u) << x << ", " << y;
        }
}
} // namespace
} // namespace gfxtest
