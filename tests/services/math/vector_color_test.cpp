/*
 * Checks the small value types: vector arithmetic, and colours read from text and packed as alpha,
 * red, green and blue from the highest byte down. Color keeps the low byte of each component,
 * while FloatColor adds its components up, so an oversized one spills into the next byte. Both
 * report text with the wrong number of elements on the console instead of throwing. For Color,
 * refused text leaves the default opaque white.
 */
#include "Color.h"
#include "FloatColor.h"
#include "Vector.h"

#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>

using namespace QEL;

TEST(Vector, NormalizeGivesUnitLengthAndLeavesZeroAlone)
{
    struct Case
    {
        Vector input;
        Vector expected;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, 0, -2}, {0, 0, -1}},
    };
    for (const Case& c : cases)
    {
        Vector v = c.input;
        // (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0). The zero vector has no direction and
        // stays zero instead of turning into NaN.
        v.Normalize();
        EXPECT_FLOAT_EQ(v.x, c.expected.x);
        EXPECT_FLOAT_EQ(v.y, c.expected.y);
        EXPECT_FLOAT_EQ(v.z, c.expected.z);
    }
}

TEST(Vector, OperatorsWorkOnEveryComponent)
{
    const Vector a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(a + b, Vector(5, 7, 9));
    EXPECT_EQ(b - a, Vector(3, 3, 3));
    EXPECT_EQ(a * b, Vector(4, 10, 18));
    // Division goes component by component: 4 / 1, 5 / 2 and 6 / 3.
    EXPECT_EQ(b / a, Vector(4, 2.5f, 2));
    EXPECT_EQ(a * 2.0f, Vector(2, 4, 6));
    EXPECT_EQ(b / 2.0f, Vector(2, 2.5f, 3));
    EXPECT_FLOAT_EQ(a.DotProduct(b), 32.0f);
    EXPECT_FLOAT_EQ(Vector(2, 3, 6).GetLength(), 7.0f);
}

TEST(Color, IsOpaqueWhiteByDefaultAndStoresLowBytes)
{
    Color color;
    EXPECT_EQ(color.GetPackedColor(), 0xFFFFFFFFu);
    // The order is alpha, red, green, blue. Of 0x180 only 0x80 is kept and of 0x156 only 0x56, so
    // neighbouring bytes are not disturbed.
    color.SetColor(0x180, 0x12, 0x34, 0x156);
    EXPECT_EQ(color.GetPackedColor(), 0x80123456u);
    color.SetG(0x1AB);
    EXPECT_EQ(color.GetPackedColor(), 0x8012AB56u);
    EXPECT_EQ(color.GetA(), 0x80u);
    EXPECT_EQ(color.GetR(), 0x12u);
    EXPECT_EQ(color.GetG(), 0xABu);
    EXPECT_EQ(color.GetB(), 0x56u);
}

TEST(Color, ParsesBothTextForms)
{
    struct Case
    {
        const char* text;
        uint32_t packed;
    } cases[] = {
        {"#80FF0000", 0x80FF0000u},
        {"#00000000", 0x00000000u},
        {"#a1B2c3D4", 0xA1B2C3D4u},
        {"255 0 128 255", 0xFF0080FFu},
        {"  255  0 128 255 ", 0xFF0080FFu},
        {"128 1 2 3", 0x80010203u},
        {"256 0 0 0", 0x00000000u},
        {"-1 0 0 0", 0xFF000000u},
        {"12abc 0 0 0", 0x0C000000u},
        {"99999999999 0 0 0", 0xFF000000u},
    };
    // Decimal numbers are cut to their low byte rather than clamped: 256 becomes 0 and -1 becomes
    // 0xFF. Reading stops at the first character that is no digit, so "12abc" counts as 12. The
    // number too big for 32 bits gives 0xFF.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Color(std::string(c.text)).GetPackedColor(), c.packed);
    }
}

TEST(Color, RefusesMalformedTextWithAConsoleLineAndStaysWhite)
{
    struct Case
    {
        const char* text;
        const char* line;
    } cases[] = {
        {"255 0 128", "Error: color must contain 4 elements! - 255 0 128"},
        {"1 2 3 4 5", "Error: color must contain 4 elements! - 1 2 3 4 5"},
        {"", "Error: color must contain 4 elements! - "},
        {"#80FF00", "Error: color must be # and 8 hexadecimal digits! - #80FF00"},
        {"#80FF00GG", "Error: color must be # and 8 hexadecimal digits! - #80FF00GG"},
        {"#", "Error: color must be # and 8 hexadecimal digits! - #"},
    };
    // A leading # selects the hexadecimal form, which wants exactly eight digits: six, without
    // alpha, are refused. Other text is judged by its number of elements.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A new capture for each case, so the check below also proves that just one line was
        // printed.
        qeltest::ConsoleCapture console;
        EXPECT_EQ(Color(std::string(c.text)).GetPackedColor(), 0xFFFFFFFFu);
        EXPECT_EQ(console.Lines(), std::vector<std::string>{c.line});
    }
}

TEST(FloatColor, ParsesAlphaRedGreenBlueText)
{
    const FloatColor color(std::string("255 10 20 30"));
    // Components stay in the range of the text, 0 to 255, and are not scaled to 0 to 1.
    EXPECT_EQ(color.a, 255.0f);
    EXPECT_EQ(color.r, 10.0f);
    EXPECT_EQ(color.g, 20.0f);
    EXPECT_EQ(color.b, 30.0f);
    EXPECT_EQ(color.GetPackedColor(), 0xFF0A141Eu);

    qeltest::ConsoleCapture console;
    FloatColor(std::string("1 2"));
    EXPECT_TRUE(console.Contains("Error: color must contain 4 elements! - 1 2"));
}

TEST(FloatColor, PacksEveryAlphaWithoutOverflowAndCarriesOversizedComponents)
{
    struct Case
    {
        float r, g, b, a;
        uint32_t packed;
    } cases[] = {
        {255, 255, 255, 255, 0xFFFFFFFFu},
        {0, 0, 0, 128, 0x80000000u},
        {10.9f, 20.5f, 30.1f, 40.99f, 0x280A141Eu},
        {0, 0, 0, 0, 0x00000000u},
        // Red 300 carries one into the alpha byte.
        {300, 0, 0, 128, 0x812C0000u},
        {300, 0, 0, 255, 0x002C0000u},
        {0, 0, 256, 0, 0x00000100u},
    };
    // Fractions are cut off: 40.99 packs as 0x28. Red 300 is 0x12C, which adds 0x012C0000; on
    // alpha 128 that gives 0x812C0000, and on alpha 255 the sum wraps past 32 bits to 0x002C0000.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b << " " << c.a);
        FloatColor color;
        // SetColor takes alpha first, unlike the order of the fields in Case.
        color.SetColor(c.a, c.r, c.g, c.b);
        EXPECT_EQ(color.GetPackedColor(), c.packed);
    }
}
