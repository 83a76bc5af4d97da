/*
 * Loads XML fixtures into a config store and checks what the typed getters hand back. The four Or
 * helpers turn a getter that writes through a pointer into a plain return value, so a test can
 * tell a stored value from an untouched default. The first tests cover conversion of present keys,
 * then absent keys and keys of another type, and the rest cover what remains in the store after a
 * failed load or a direct parse of an element tree.
 */
#include "CConfig.h"

#include "support/ConsoleCapture.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

using namespace QEL;
using qeltest::FixturePath;

namespace
{
// A failed load is recorded against the running test but does not stop it, so the caller still
// gets a store and its own checks run too.
CConfig LoadFixture(const std::string& name)
{
    CConfig config;
    EXPECT_TRUE(config.Load(FixturePath("config/" + name)));
    return config;
}

// The by-value parameter serves as both default and destination: the getter overwrites it on
// success and leaves it alone otherwise, so whatever it holds afterwards is the answer.
int IntOr(const CConfig& config, const std::string& key, int fallback)
{
    config.GetInt(key, &fallback);
    return fallback;
}
float FloatOr(const CConfig& config, const std::string& key, float fallback)
{
    config.GetFloat(key, &fallback);
    return fallback;
}
bool BoolOr(const CConfig& config, const std::string& key, bool fallback)
{
    config.GetBool(key, &fallback);
    return fallback;
}
std::string StringOr(const CConfig& config, const std::string& key, std::string fallback)
{
    config.GetString(key, &fallback);
    return fallback;
}
} // namespace

// Text after the digits is dropped, text with no number gives 0, and a value beyond the int range
// is held at 2147483647.
TEST(Config, ReadsIntsAsAtoiWould)
{
    const CConfig config = LoadFixture("typed_values.xml");
    struct Case
    {
        const char* key;
        int expected;
    } cases[] = {
        {"levels_in_pack", 24},
        {"negative", -17},
        {"int_with_text", 12},
        {"int_not_a_number", 0},
        {"int_too_large", 2147483647},
        {"repeated", 2},
        {"shared", 3},
        {"no_value", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        // -99 is no row's expected value, so a key that was not found cannot pass for one that
        // reads as 0.
        EXPECT_EQ(IntOr(config, c.key, -99), c.expected);
    }
}

TEST(Config, ReadsFloatsBoolsAndStrings)
{
    const CConfig config = LoadFixture("typed_values.xml");
    EXPECT_FLOAT_EQ(FloatOr(config, "shake_anim_time", -1), 0.35f);
    EXPECT_FLOAT_EQ(FloatOr(config, "float_exponent", -1), -150.0f);
    EXPECT_TRUE(BoolOr(config, "cheats", false));
    // Only the exact text "true" is true.
    EXPECT_FALSE(BoolOr(config, "capital_true", true));
    // Each false case passes true as its default, so the result proves that the getter wrote false
    // instead of leaving the destination alone.
    EXPECT_FALSE(BoolOr(config, "bool_one", true));
    EXPECT_FALSE(BoolOr(config, "no_value_bool", true));
    EXPECT_EQ(StringOr(config, "start_scene", "x"), "splash");
    // \xc3\xa9 are the two UTF-8 bytes of one accented letter; the getter returns the bytes
    // unchanged, with the markup characters already unescaped.
    EXPECT_EQ(StringOr(config, "utf8_text", "x"), "Caf\xc3\xa9 <b>");
    EXPECT_EQ(StringOr(config, "empty_string", "x"), "");
    EXPECT_EQ(StringOr(config, "shared", "x"), "three");
    EXPECT_EQ(StringOr(config, "", "x"), "keyless");
}

TEST(Config, KeepsTheCallersDefaultForAbsentKeysAndOtherTypes)
{
    const CConfig config = LoadFixture("typed_values.xml");
    struct Case
    {
        const char* key;
    } absentAsInt[] = {{"missing"}, {"integer_kind"}, {"upper_kind"}, {"shake_anim_time"}, {"cheats"},
                       {"start_scene"}, {"not_an_element"}};
    for (const Case& c : absentAsInt)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(IntOr(config, c.key, 77), 77);
    }
    EXPECT_FLOAT_EQ(FloatOr(config, "levels_in_pack", 2.5f), 2.5f);
    EXPECT_TRUE(BoolOr(config, "start_scene", true));
    EXPECT_EQ(StringOr(config, "levels_in_pack", "kept"), "kept");
    EXPECT_EQ(StringOr(config, "integer_kind", "kept"), "kept");
    // A null destination is ignored.
    config.GetInt("levels_in_pack", nullptr);
}

TEST(Config, MissingOrBrokenFilesGiveAnEmptyStoreWithAConsoleLine)
{
    const char* files[] = {"does_not_exist.xml", "truncated.xml", "empty.xml"};
    for (const char* file : files)
    {
        SCOPED_TRACE(file);
        // Starting from a filled store shows that a failed load also drops the old values:
        // levels_in_pack was 24 and must now give the default 20.
        CConfig config = LoadFixture("typed_values.xml");
        qeltest::ConsoleCapture console;
        const std::string path = FixturePath(std::string("config/") + file);
        EXPECT_FALSE(config.Load(path));
        EXPECT_EQ(console.Lines(), std::vector<std::string>{"ERROR: No such file - " + path});
        // The path of the last attempt is kept even though nothing was loaded from it.
        EXPECT_EQ(config.GetPath(), path);
        EXPECT_EQ(IntOr(config, "levels_in_pack", 20), 20);
        EXPECT_FALSE(BoolOr(config, "cheats", false));
        EXPECT_EQ(StringOr(config, "start_scene", ""), "");
    }
}

TEST(Config, FileWithoutElementsRootGivesAnEmptyStoreSilently)
{
    CConfig config = LoadFixture("typed_values.xml");
    qeltest::ConsoleCapture console;
    EXPECT_FALSE(config.Load(FixturePath("config/no_root.xml")));
    EXPECT_TRUE(console.Lines().empty());
    EXPECT_EQ(IntOr(config, "levels_in_pack", 20), 20);
}

TEST(Config, ParseElementsReplacesEveryValue)
{
    CConfig config = LoadFixture("typed_values.xml");
    // The parser is fed from memory here, with a single element, so any other key still found
    // would be left over from the fixture.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<elements><element id='start_scene' type='string' value='title'/></elements>"));
    config.ParseElements(document.child("elements"));
    EXPECT_EQ(StringOr(config, "start_scene", ""), "title");
    EXPECT_EQ(IntOr(config, "levels_in_pack", 20), 20);
    EXPECT_FALSE(BoolOr(config, "cheats", false));
}
