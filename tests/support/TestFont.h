#pragma once
// A bitmap font of a test's own, written into its working folder and loaded: size 20, line height 22, an opaque
// white 128 x 128 texture, the glyphs laid out twelve to a row in cells of 10 x 18.

#include <cstdint>
#include <vector>

namespace QEL
{
class CFont;
class CGameApplication;
} // namespace QEL

namespace qeltest
{
struct TestGlyph
{
    uint32_t code;
    int width, height, yoffset, xadvance;
};

struct TestKerning
{
    uint32_t first, second;
    int amount;
};

// Writes "fonts/test.xml", "fonts/test.png" and the list "xml/fonts.xml", and answers the loaded font "test".
QEL::CFont* LoadTestFont(QEL::CGameApplication& application, const std::vector<TestGlyph>& glyphs,
                         const std::vector<TestKerning>& kernings = {});
} // namespace qeltest
