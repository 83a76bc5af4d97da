#include "EnvironmentOverride.h"

#include "support/FreshFolder.h"
#include "support/TestNames.h"
#include "window/Shell.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace window = platform::window;
using windowtest::EnvironmentOverride;

namespace
{
// An xdg-open on PATH that writes each argument it got, NUL-terminated, into a record file.
class ShellOpen : public testing::Test
{
  protected:
    void SetUp() override
    {
        const auto folder = qeltest::CurrentTestFolder();
        m_Bin = folder / "bin";
        m_Record = folder / "opener-record";
        std::filesystem::create_directories(m_Bin);
        const auto opener = m_Bin / "xdg-open";
        std::ofstream script(opener);
        // The arguments go to a .part file that is renamed at the end, so the record appears
        // complete or not at all. The waiting loop depends on this, as it takes mere existence for
        // readiness.
        script << "#!/bin/sh\n"
                  ": > \"$OPENER_RECORD.part\"\n"
                  "for argument in \"$@\"; do printf '%s\\0' \"$argument\" >> \"$OPENER_RECORD.part\"; done\n"
                  "mv \"$OPENER_RECORD.part\" \"$OPENER_RECORD\"\n";
        script.close();
        // Without the execute bit the search along PATH would not accept the script.
        chmod(opener.c_str(), 0755);
        const char* path = std::getenv("PATH");
        // The script's folder comes first to win over an installed xdg-open. The old entries stay
        // because the script itself needs mv.
        m_Path = std::make_unique<EnvironmentOverride>("PATH", (m_Bin.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str());
        m_RecordVariable = std::make_unique<EnvironmentOverride>("OPENER_RECORD", m_Record.c_str());
    }

    // The arguments the opener recorded, or nothing when it did not run within the time.
    std::vector<std::string> RecordedArguments(std::chrono::milliseconds wait = std::chrono::seconds(10))
    {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        // A steady clock keeps the deadline unaffected by changes to the system time.
        while (!std::filesystem::exists(m_Record) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream record(m_Record, std::ios::binary);
        std::vector<std::string> arguments;
        std::string argument;
        // An argument can hold spaces or newlines but never a NUL, so this split is exact: "a b"
        // comes back as one entry, not two. If the record never appeared, the stream fails to open
        // and the result is empty.
        while (std::getline(record, argument, '\0'))
            arguments.push_back(argument);
        return arguments;
    }

    std::filesystem::path m_Bin;
    std::filesystem::path m_Record;
    // Held by pointer because the values depend on the folders that SetUp works out first.
    std::unique_ptr<EnvironmentOverride> m_Path;
    std::unique_ptr<EnvironmentOverride> m_RecordVariable;
};

// Takes WithParamInterface instead of TestWithParam, since ShellOpen already brings in
// testing::Test and a second copy of that base would be ambiguous.
class OpenedLinks : public ShellOpen, public testing::WithParamInterface<const char*>
{
};

TEST_P(OpenedLinks, ReachTheOpenerAsItsOneUntouchedArgument)
{
    const std::string link = GetParam();
    std::string error;
    ASSERT_TRUE(window::ShellOpenLink(link, &error)) << error;
    // Comparing the whole list catches a link split at its spaces, extra options, and any change
    // of case or escaping.
    EXPECT_EQ(RecordedArguments(), std::vector<std::string>{link});
    // Had a shell read the link, its commands would have left this file behind.
    EXPECT_FALSE(std::filesystem::exists(qeltest::CurrentTestFolder() / "PWNED"));
}

INSTANTIATE_TEST_SUITE_P(Links, OpenedLinks,
                         testing::Values("https://example.com/", "http://example.com/survey?id=7&lang=en",
                                         "HTTPS://EXAMPLE.COM/Upper", "https://example.com/a b/c  d",
                                         "https://example.com/?q=\"double\"&r='single'",
                                         "https://example.com/;touch PWNED;", "https://example.com/$(touch PWNED)",
                                         "https://example.com/`touch PWNED`", "https://example.com/|touch PWNED&",
                                         "https://example.com/\xD0\xBC\xD0\xB0\xD0\xB4\xD0\xB6"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return qeltest::CaseName(info.index, info.param);
                         });

class RefusedLinks : public ShellOpen, public testing::WithParamInterface<const char*>
{
};

TEST_P(RefusedLinks, NeverReachTheOpener)
{
    const std::string link = GetParam();
    // The predicate and the opening call are both asked, so the two cannot drift apart unnoticed.
    EXPECT_FALSE(window::IsOpenableLink(link));
    std::string error;
    EXPECT_FALSE(window::ShellOpenLink(link, &error));
    EXPECT_FALSE(error.empty());
    // Absence shows only by waiting, so each refused link costs the full 100 ms; the default of
    // ten seconds would add up over the list.
    EXPECT_TRUE(RecordedArguments(std::chrono::milliseconds(100)).empty());
}

// Besides other schemes, these cover a missing host, a single slash, a leading space or dash, and
// control characters after an otherwise acceptable start.
INSTANTIATE_TEST_SUITE_P(Links, RefusedLinks,
                         testing::Values("", "file:///etc/passwd", "ftp://example.com/", "javascript:alert(1)",
                                         "mailto:someone@example.com", "http://", "https://", "https:/example.com",
                                         "httpx://example.com", " https://example.com", "-https://example.com",
                                         "https://example.com/\nrm -rf", "https://example.com/\x1b[2J",
                                         "/usr/bin/xterm", "example.com"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return qeltest::CaseName(info.index, info.param);
                         });

TEST_F(ShellOpen, MissingOpenerIsReported)
{
    // Replaces PATH outright instead of extending it, so neither the script in bin nor an
    // installed opener can be found.
    EnvironmentOverride path("PATH", m_Bin.parent_path().c_str()); // a folder without xdg-open
    std::string error;
    EXPECT_FALSE(window::ShellOpenLink("https://example.com/", &error));
    EXPECT_NE(error.find("xdg-open"), std::string::npos) << error;
}
} // namespace
