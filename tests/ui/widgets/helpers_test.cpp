/*
 * Checks two free helpers with tables of cases: the point-in-polygon test, above all which edges
 * of a shape belong to it, and text replacement in narrow and wide strings. Each table row becomes
 * a test of its own, named by the generator at the end of its suite.
 */
#include "CBaseWidget.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

namespace
{
using QEL::Vector;
using QEL::veltrum::ui::IsPointInPolygon;
using QEL::veltrum::ui::ReplaceAll;

struct PolygonCase
{
    // Also the gtest name of the case, so it must be unique in the suite and hold only letters,
    // digits or underscores.
    const char* name;
    std::vector<Vector> polygon;
    Vector point;
    bool inside;
};

// By name: printed byte by byte, the case would show its uninitialised padding.
void PrintTo(const PolygonCase& testCase, std::ostream* out) { *out << testCase.name; }

const std::vector<Vector> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// The same corners walked the other way round, to show that the sense of the winding does not
// matter.
const std::vector<Vector> kReversedSquare = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
// The long side is x + y = 10, so (4, 4) with a sum of 8 is inside and (6, 6) with 12 is outside,
// though both lie within the bounding square.
const std::vector<Vector> kTriangle = {{0, 0}, {10, 0}, {0, 10}};

class PolygonTest : public testing::TestWithParam<PolygonCase>
{
};

TEST_P(PolygonTest, WindingCountDecides)
{
    EXPECT_EQ(IsPointInPolygon(GetParam().point, GetParam().polygon), GetParam().inside);
}

// A vertex with dx = 0 counts as dx >= 0 and one with dy = 0 as dy >= 0: of a box's edges, the right and
// bottom ones (and their corner) belong to it, the left and top ones do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, PolygonTest,
    testing::Values(PolygonCase{"Centre", kSquare, {5, 5}, true}, PolygonCase{"Beside", kSquare, {15, 5}, false},
                    PolygonCase{"Above", kSquare, {5, -1}, false},
                    PolygonCase{"LeftEdge", kSquare, {0, 5}, false}, PolygonCase{"TopEdge", kSquare, {5, 0}, false},
                    PolygonCase{"RightEdge", kSquare, {10, 5}, true},
                    PolygonCase{"BottomEdge", kSquare, {5, 10}, true},
                    PolygonCase{"TopLeftCorner", kSquare, {0, 0}, false},
                    PolygonCase{"BottomRightCorner", kSquare, {10, 10}, true},
                    PolygonCase{"JustInsideLeft", kSquare, {0.001f, 5}, true},
                    PolygonCase{"ReversedOrder", kReversedSquare, {5, 5}, true},
                    PolygonCase{"TriangleInside", kTriangle, {4, 4}, true},
                    PolygonCase{"TriangleBeyondHypotenuse", kTriangle, {6, 6}, false},
                    PolygonCase{"TwoPoints", {{0, 0}, {10, 10}}, {5, 5}, false},
                    PolygonCase{"Empty", {}, {0, 0}, false}),
    [](const testing::TestParamInfo<PolygonCase>& info) { return std::string(info.param.name); });

struct ReplaceCase
{
    std::string text;
    std::string pattern;
    std::string replacement;
    // False replaces the first occurrence only.
    bool all;
    std::string expected;
};

void PrintTo(const ReplaceCase& testCase, std::ostream* out) { *out << testCase.text; }

class ReplaceAllTest : public testing::TestWithParam<ReplaceCase>
{
};

// The search resumes past what was inserted: "%s" replaced by "%s%s" ends as "%s%s", where
// starting over would find the pattern for ever. An empty pattern matches nothing and gives the
// text back as it was.
TEST_P(ReplaceAllTest, ReplacesTheFirstOrEveryOccurrenceAndGoesOnAfterTheInsertedText)
{
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(ReplaceAll(c.text, c.pattern, c.replacement, c.all), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceAllTest,
                         testing::Values(ReplaceCase{"a%sb%s", "%s", "X", false, "aX" "b%s"},
                                         ReplaceCase{"a%sb%s", "%s", "X", true, "aXbX"},
                                         ReplaceCase{"%s", "%s", "%s%s", true, "%s%s"},
                                         ReplaceCase{"aaa", "a", "", true, ""},
                                         ReplaceCase{"none", "%s", "X", true, "none"},
                                         ReplaceCase{"text", "", "X", true, "text"}),
                         [](const testing::TestParamInfo<ReplaceCase>& info) {
                             const ReplaceCase& c = info.param;
                             // Pattern, replacement and mode go into the name because two cases
                             // share the text "a%sb%s".
                             const std::string text =
                                 c.text + " " + c.pattern + " by " + c.replacement + (c.all ? " all" : " first");
                             return qeltest::CaseName(info.index, text);
                         });

TEST(ReplaceAllWide, FillsWideTemplates)
{
    // With false the second mark stays, so a template with several can be filled one value after
    // another.
    EXPECT_EQ(ReplaceAll(std::wstring(L"FPS: %s\nDraw: %s"), L"%s", L"60", false), L"FPS: 60\nDraw: %s");
}
} // namespace
