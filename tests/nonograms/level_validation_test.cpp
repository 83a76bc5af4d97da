/*
 * Checks the list of problems found in a level and the decision drawn from it, whether the level
 * can still be played. Levels are built from rows of letters and a list of palette ids, validated
 * against a shared table palette, and the resulting problems are compared by their text. A problem
 * either refuses play or is only reported, and the tests keep these two apart.
 */
#include "nonograms/NonogramsLevelValidation.h"

#include "support/NonogramsBadLevels.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using qeltest::BadNonogramsLevel;

// No problems give an empty string, so one comparison covers the number of problems, their order,
// their wording and whether each refuses play.
std::string Texts(const std::vector<NonogramsLevelProblem>& problems)
{
    std::string texts;
    for (const NonogramsLevelProblem& problem : problems)
        texts += problem.text + (problem.refusesPlay ? " (refuses play)\n" : "\n");
    return texts;
}

class BadLevels : public testing::TestWithParam<BadNonogramsLevel>
{
};

TEST_P(BadLevels, AreToldByTheirProblemAndRefusedForPlayOnlyWhenNothingCanBePlayed)
{
    const BadNonogramsLevel& c = GetParam();
    const std::vector<NonogramsLevelProblem> problems =
        ValidateNonogramsLevel(qeltest::NonogramsLevelOfRows(c.rows, c.colors), qeltest::NonogramsTablePalette());
    // The expected problem only has to be among those found, as one bad level may have several.
    bool told = false;
    for (const NonogramsLevelProblem& problem : problems)
        told = told || problem.text == c.problem;
    EXPECT_TRUE(told) << Texts(problems);
    EXPECT_EQ(CanBePlayed(problems), !c.refusesPlay) << Texts(problems);
}

INSTANTIATE_TEST_SUITE_P(Table, BadLevels, testing::ValuesIn(qeltest::BadNonogramsLevels()),
                         [](const testing::TestParamInfo<BadNonogramsLevel>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST(ValidateNonogramsLevel, FindsNothingWrongWithALevelFitToShip)
{
    // Includes the smallest grid, 1 x 1, and the largest, 25 x 25.
    const struct
    {
        std::vector<std::string> rows;
        std::string colors;
    } good[] = {
        {qeltest::NonogramsBoatRows(), "4"},
        {{"a"}, "0"},
        {{"ab", "ba"}, "0 1"},
        {std::vector<std::string>(25, std::string(25, 'a')), "2"},
        // A level colour no cell uses is no problem: its swatch is offered all the same.
        {{"ab", "ba"}, "0 1 2"},
    };
    for (const auto& level : good)
    {
        const std::vector<NonogramsLevelProblem> problems =
            ValidateNonogramsLevel(qeltest::NonogramsLevelOfRows(level.rows, level.colors),
                                   qeltest::NonogramsTablePalette());
        EXPECT_EQ(Texts(problems), "") << level.colors;
    }
}

// Entries the picture skips are no refusal while some of the picture is left: the field plays what remains.
TEST(ValidateNonogramsLevel, PlaysALevelWhoseSkippedCellsLeaveSomeOfThePicture)
{
    NonogramsLevel level = qeltest::NonogramsLevelOfRows(qeltest::NonogramsBoatRows(), "4");
    // Neither entry can be drawn: the second names level colour 3 while the level has a single
    // colour, index 0.
    level.cells.push_back({7, 1, 0});
    level.cells.push_back({1, 1, 3});
    EXPECT_TRUE(CanBePlayed(ValidateNonogramsLevel(level, qeltest::NonogramsTablePalette())));
    // With only the two skipped entries left there is no picture at all. The exact text below also
    // shows that the skipped entries add no problems of their own.
    level.cells = {{7, 1, 0}, {1, 1, 3}};
    const std::vector<NonogramsLevelProblem> problems = ValidateNonogramsLevel(level, qeltest::NonogramsTablePalette());
    EXPECT_FALSE(CanBePlayed(problems));
    EXPECT_EQ(Texts(problems), "no coloured cell (refuses play)\n");
}
} // namespace
