/*
 * Runs PairRule over a table of suit pairs, one generated test per row, so a wrong answer shows
 * which two suits it was for. Several pairs stand in the table in both orders, such as 44 with 47
 * and 47 with 44, so an answer that depends on the order fails there.
 */
#include "mahjong/MahjongBoard.h"

#include "support/TestNames.h"

#include <gtest/gtest.h>

namespace
{
struct PairCase
{
    int first, second;
    bool pairs;
};

class PairRuleTable : public testing::TestWithParam<PairCase>
{
};

TEST_P(PairRuleTable, TellsWhetherTwoSuitsMakeAPair)
{
    const PairCase& c = GetParam();
    EXPECT_EQ(PairRule(c.first, c.second), c.pairs) << c.first << " with " << c.second;
}

// Marks pair crosswise only, seasons and flowers within their group, 43 only with itself, a blank never.
const PairCase kPairCases[] = {
    {44, 47, true},  {47, 44, true},  {45, 48, true},  {46, 49, true},  {49, 46, true},  {35, 38, true},
    {39, 42, true},  {43, 43, true},  {7, 7, true},    {34, 34, true},  {44, 44, false}, {44, 45, false},
    {44, 12, false}, {12, 44, false}, {35, 39, false}, {38, 39, false}, {0, 0, false},   {0, 5, false},
    {43, 46, false}, {43, 42, false}, {7, 8, false},   {34, 35, false}, {43, 44, false}, {44, 43, false},
    {43, 47, false}, {43, 0, false},  {50, 53, false},
};

INSTANTIATE_TEST_SUITE_P(Suits, PairRuleTable, testing::ValuesIn(kPairCases),
                         [](const testing::TestParamInfo<PairCase>& info) {
                             // gtest wants names that are unique within the suite, so the row's
                             // index goes into the name beside its two suits.
                             return qeltest::CaseName(info.index, std::to_string(info.param.first) + " " +
                                                                      std::to_string(info.param.second));
                         });
} // namespace
