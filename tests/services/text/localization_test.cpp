/*
 * Loads strings files in the keyed form and the workbook form for a chosen locale and checks the
 * texts, references, markers for missing texts and console lines. Load stores the locale first and
 * then runs the reader, which asks for the locale through a callback. One localisation object
 * serves all loads of a test, so later loads also show that nothing of the earlier tables remains.
 * Lookups can change the stored rows and print lines, which makes their order matter in the
 * reference tests.
 */
#include "services/text/TextFixture.h"

#include "CLocalization.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

using namespace QEL;

namespace
{
// The strings fixtures, with the language folders en (none: the fallback), ru, de and zh.
class Localization : public testing::Test
{
  protected:
    // Loads with the locale; the console lines of the load are kept in m_LoadLines.
    CLocalization& Load(const std::string& file, const std::string& locale)
    {
        // Has to be set before the load, because the callback given to m_Localization reads it
        // from here.
        m_Locale = locale;
        // Replaced on each call, so the lines are those of the latest load only.
        m_LoadLines = qeltest::ConsoleLinesOf([&] { m_Localization.Load(file); });
        return m_Localization;
    }

    qeltest::TextFixture m_Fixture{qeltest::FixturePath("text")};
    std::string m_Locale;
    std::vector<std::string> m_LoadLines;
    // Declared last, as it uses the resources of m_Fixture and reads m_Locale. The lambda looks
    // the locale up whenever it is called, so one object can be loaded in several languages.
    CLocalization m_Localization{m_Fixture.Resources(), [this] { return m_Locale; }};
};

struct TextCase
{
    // Serves only the trace message; the language of the lookup is the one that was loaded last.
    const char* locale;
    const char* key;
    const wchar_t* text;
};

void ExpectTexts(CLocalization& localization, const std::vector<TextCase>& cases)
{
    for (const TextCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.locale) + " " + c.key);
        EXPECT_EQ(localization.GetText(c.key), c.text);
    }
}
} // namespace

// Three outcomes are told apart: a text in the language, the marker with the key's name if only
// the translation is missing, and "default_text" for a key that the file does not have, the empty
// key included.
TEST_F(Localization, KeyedFormGivesEachLanguageItsTextAndMarksMissingTranslations)
{
    ExpectTexts(Load("keyed.xml", "en"), {
                                             {"en", "greeting", L"Hello"},
                                             {"en", "only_english", L"Only English"},
                                             {"en", "twice", L"second"},
                                             {"en", "last", L"Last"},
                                             {"en", "not_in_the_file", L"default_text"},
                                         });
    ExpectTexts(Load("keyed.xml", "ru"), {
                                             {"ru", "greeting", L"Привет"},
                                             {"ru", "only_english", L"!!!TRANSLATE ME - only_english!!!"},
                                             {"ru", "empty_russian", L"!!!TRANSLATE ME - empty_russian!!!"},
                                             {"ru", "twice", L"второй"},
                                             {"ru", "last", L"Последний"},
                                             {"ru", "", L"default_text"},
                                         });
    EXPECT_TRUE(m_LoadLines.empty());
}

TEST_F(Localization, WorkbookKeepsEveryTextInItsOwnColumnAcrossSkippedCellsAndRows)
{
    // Left-out cells (ss:Index), short rows, section titles, rows without a key and a row index that skips
    // empty rows shift no later text.
    ExpectTexts(Load("workbook.xml", "en"), {
                                                {"en", "greeting", L"Hello"},
                                                {"en", "no_english", L"!no_text!"},
                                                {"en", "short_row", L"Short"},
                                                {"en", "empty_russian", L"Empty"},
                                                {"en", "alias", L"Hello"},
                                                {"en", "last", L"Last"},
                                                {"en", "Common texts", L"default_text"},
                                                {"en", "ignored", L"default_text"},
                                            });
    // A missing text in a workbook gives "!no_text!", not the marker with the key's name that the
    // keyed form gives. The same key can have a text in one language and none in another, as
    // "no_english" does.
    ExpectTexts(Load("workbook.xml", "ru"), {
                                                {"ru", "greeting", L"Привет"},
                                                {"ru", "no_english", L"Без английского"},
                                                {"ru", "short_row", L"!no_text!"},
                                                {"ru", "empty_russian", L"!no_text!"},
                                                {"ru", "last", L"Последний"},
                                            });
    ExpectTexts(Load("workbook.xml", "de"), {
                                                {"de", "no_english", L"Ohne Englisch"},
                                                {"de", "short_row", L"!no_text!"},
                                                {"de", "empty_russian", L"Leer"},
                                                {"de", "alias", L"Hallo"},
                                                {"de", "last", L"Letzter"},
                                            });
    EXPECT_TRUE(m_LoadLines.empty());
    // The rows without a key took no row: the language vectors hold exactly the keyed rows.
    EXPECT_EQ(m_Localization.GetKeys(),
              (std::vector<std::string>{"alias", "empty_russian", "greeting", "last", "no_english", "short_row"}));
    // Only languages with texts in the file are listed: zh has a language folder but does not
    // appear here.
    EXPECT_EQ(m_Localization.GetLanguages(), (std::vector<std::string>{"de", "en", "ru"}));
}

// Follows a chain of rows whose text is "#" and the key of another row. FindStoredText shows a row
// as it is kept, GetText resolves it, so looking before and after shows what the lookup wrote
// back.
TEST_F(Localization, ReferencesAreFollowedOnceAndMissingTargetsGiveTheDefaultText)
{
    Load("keyed.xml", "ru");
    // Must come before the first GetText, which replaces this stored reference with the text it
    // leads to.
    EXPECT_EQ(*m_Localization.FindStoredText("ru", "alias_of_alias"), L"#alias");
    EXPECT_EQ(m_Localization.GetText("alias_of_alias"), L"Привет");
    // Every row on the chain now holds the text itself.
    EXPECT_EQ(*m_Localization.FindStoredText("ru", "alias_of_alias"), L"Привет");
    EXPECT_EQ(*m_Localization.FindStoredText("ru", "alias"), L"Привет");
    // Resolving touches only the loaded language; the English row still holds its reference.
    EXPECT_EQ(*m_Localization.FindStoredText("en", "alias"), L"#greeting");
    EXPECT_EQ(m_Localization.GetText("dangling"), L"default_text");
    // A reference without a target is settled too: the default text replaces it in the row.
    EXPECT_EQ(*m_Localization.FindStoredText("ru", "dangling"), L"default_text");
}

// A loop has no text to end at, so each row on it gives back its own reference, and the console
// line is printed once for the loop and not once for each lookup.
TEST_F(Localization, LoopingReferencesEndReportedOnceAndKeepTheirOwnText)
{
    Load("keyed.xml", "en");
    std::vector<std::wstring> texts;
    const std::vector<std::string> lines = qeltest::ConsoleLinesOf([&] {
        // Five lookups give three lines. The first finds the loop of loop_a and loop_b, so loop_b
        // and the second loop_a stay silent. "self" is a loop of its own, and "into_loop" is
        // reported with the chain up to loop_a, where it meets the known loop.
        for (const char* key : {"loop_a", "loop_b", "loop_a", "self", "into_loop"})
            texts.push_back(m_Localization.GetText(key));
    });
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"#loop_b", L"#loop_a", L"#loop_b", L"#self", L"#loop_a"}));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "ERROR: Text reference loop - loop_a -> loop_b -> loop_a",
                         "ERROR: Text reference loop - self -> self",
                         "ERROR: Text reference loop - into_loop -> loop_a",
                     }));
    // A new load starts afresh.
    Load("keyed.xml", "en");
    // The loop is reported again after the reload, and its chain now begins with loop_b, the key
    // that was asked for first.
    EXPECT_EQ(qeltest::ConsoleLinesOf([&] { m_Localization.GetText("loop_b"); }),
              std::vector<std::string>{"ERROR: Text reference loop - loop_b -> loop_a -> loop_b"});
    EXPECT_EQ(m_Localization.GetText("loop_b"), L"#loop_a");
}

// A locale without a language folder becomes "en", and the match is exact, so "RU" falls back
// although "ru" exists. A locale with a folder is kept even if the file has no texts for it.
TEST_F(Localization, LocaleFallsBackToEnglishWithoutItsLanguageFolder)
{
    struct Case
    {
        const char* requested;
        const char* chosen;
        const wchar_t* greeting;
        // Expected from the chosen locale, not the requested one: "jp" falls back to "en" and
        // gives false, while "zh" is kept and gives true.
        bool breaksAnywhere;
    } cases[] = {
        {"ru", "ru", L"Привет", false},
        {"fr", "en", L"Hello", false},
        {"jp", "en", L"Hello", false},
        {"", "en", L"Hello", false},
        {"RU", "en", L"Hello", false},
        // A supported language without texts in the file: every text is missing.
        {"zh", "zh", L"default_text", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.requested);
        Load("keyed.xml", c.requested);
        EXPECT_EQ(m_Localization.GetLocale(), c.chosen);
        EXPECT_EQ(m_Localization.GetText("greeting"), c.greeting);
        EXPECT_EQ(m_Localization.IsJapaneseOrChinese(), c.breaksAnywhere);
    }
}

// Loads a keyed file, a missing one and a workbook into the same object, so each step would show
// texts left over from the one before.
TEST_F(Localization, ReloadReplacesEveryTableAndAMissingFileLeavesOnlyKeyNames)
{
    Load("keyed.xml", "en");
    EXPECT_EQ(m_Localization.GetText("greeting"), L"Hello");
    Load("no_such_strings.xml", "en");
    EXPECT_EQ(m_LoadLines, std::vector<std::string>{"ERROR: No such file - no_such_strings.xml"});
    // After a failed load the key stands in for the text, though the same key had one a moment
    // ago.
    EXPECT_EQ(m_Localization.GetText("greeting"), L"greeting");
    EXPECT_TRUE(m_Localization.GetKeys().empty());
    Load("workbook.xml", "en");
    EXPECT_EQ(m_Localization.GetText("greeting"), L"Hello");
    // This key had a text in the keyed file. The default text shows that its table is gone, and
    // that a successful load ends the state in which keys are returned.
    EXPECT_EQ(m_Localization.GetText("only_english"), L"default_text");
    // The strings file is given back to the cache.
    IResource* strings = m_Fixture.Resources().GetResource("workbook.xml");
    // The one use is the GetResource call just above; a higher count would mean that the
    // localisation still holds the file.
    EXPECT_EQ(strings->GetUseCount(), 1);
    // Gives back the use taken by GetResource, so the count is balanced when the fixture goes.
    strings->Release();
}
