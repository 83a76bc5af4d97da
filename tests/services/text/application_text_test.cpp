// The application's localisation and font table: loaded where the start-up places them, from the
// application's own paths, with the locale of its configuration.

#include "services/text/TextFixture.h"
#include "support/ImageFiles.h"

#include "CGameApplication.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace QEL;

namespace
{
// Makes its own application the global one for the length of a test and puts the former pointer
// back afterwards. The destructor body runs before the members are destroyed, so the global never
// points at a dead application.
class ApplicationText : public testing::Test
{
  protected:
    ApplicationText() : m_Previous(g_GameApplication) { g_GameApplication = &m_Application; }
    ~ApplicationText() override { g_GameApplication = m_Previous; }

    CGameApplication m_Application;
    CGameApplication* m_Previous;
};
} // namespace

TEST_F(ApplicationText, InitLoadsTheTextsInTheConfiguredLanguage)
{
    // Init takes both paths as they are set here, so they have to be given before it runs.
    m_Application.SetConfigPath(qeltest::FixturePath("text/config_ru.xml"));
    m_Application.SetLocalizationPath("xml/strings.xml");
    const std::vector<std::string> lines = qeltest::ConsoleLinesOf([&] { m_Application.Init(); });
    // Init may print lines about other parts of the start-up; only a line that mentions the
    // strings fails the test.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("strings"), std::string::npos) << line;
    EXPECT_EQ(m_Application.GetLocalization().GetLocale(), "ru");
    EXPECT_EQ(m_Application.GetLocalization().GetText("common_default_player_name"), L"Игрок");
}

TEST_F(ApplicationText, InitReportsAMissingStringsFileAndEveryTextIsItsKey)
{
    m_Application.SetConfigPath(qeltest::FixturePath("text/config_ru.xml"));
    m_Application.SetLocalizationPath("xml/no_such_strings.xml");
    const std::vector<std::string> lines = qeltest::ConsoleLinesOf([&] { m_Application.Init(); });
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ERROR: No such file - xml/no_such_strings.xml"), lines.end());
    // The key itself comes back, not "default_text": no strings file was read at all, so no table
    // could tell a known key from an unknown one.
    EXPECT_EQ(m_Application.GetLocalization().GetText("common_default_player_name"), L"common_default_player_name");
    EXPECT_TRUE(m_Application.GetLocalization().IsUnreadable());
}

TEST_F(ApplicationText, FontStepReadsTheFontsListThroughTheApplicationsCache)
{
    // Before Init the resources folder is not known yet, so data paths are read from the working folder.
    qeltest::TextFixture folder(".");
    // The fixture only writes the files here, and its own cache stays unused. Its folder is "./",
    // so the application's relative paths meet the same files.
    folder.Write("xml/fonts.xml",
                 "<fonts><font name='text' descPath='fonts/a.xml' texturePath='fonts/a.png'/></fonts>");
    folder.Write("fonts/a.xml", "<font><info size='20'/><common lineHeight='22' scaleW='8' scaleH='8'/>"
                                "<chars count='1'><char id='65' xadvance='7'/></chars></font>");
    // The fonts folder exists by now, because Write created it for the descriptor above.
    qeltest::WriteSolidPng("fonts/a.png", 8, 8, 0xFFFFFFFF);
    EXPECT_EQ(qeltest::ConsoleLinesOf([&] { m_Application.LoadFonts(); }), std::vector<std::string>{});
    const CFont* font = m_Application.GetFontManager().GetFont("text");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->FindGlyph(65)->xadvance, 7);
    EXPECT_EQ(font->GetTexturePath(), "fonts/a.png");
    // The list is still cached because nothing has released unused resources yet, and finding it
    // in this cache shows which one LoadFonts read through.
    EXPECT_TRUE(m_Application.GetResourceManager().IsCached("xml/fonts.xml"));
}
