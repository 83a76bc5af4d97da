/*
 * Checks where the program finds its resources, where it puts saved games and how it learns its
 * locale. The folder tests build small directory trees and compare the returned paths as text, so
 * an unresolved "/../../" is part of the expected result. Save and data paths follow environment
 * variables, which belong to the whole process; a test that changes one keeps the old value and
 * puts it back. XDG_DATA_HOME and HOME must be set beforehand, because their values go straight
 * into std::string.
 */
#include "CGameApplication.h"
#include "CSystemInfo.h"
#include "EngineUtils.h"

#include "support/FreshFolder.h"

#include "window/SystemPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace QEL;
namespace fs = std::filesystem;

TEST(ResourcesFolder, PrefersTheFolderBesideTheExecutableThenTheDevelopmentTree)
{
    const fs::path root = qeltest::CurrentTestFolder();
    const std::string installed = (root / "installed").string();
    const std::string tree = (root / "tree/build/bin").string();
    const std::string bare = (root / "bare").string();
    fs::create_directories(installed + "/Resources");
    // Two levels above tree/build/bin, which is where the "/../../Resources/" of the development
    // tree leads.
    fs::create_directories(root / "tree/Resources");
    fs::create_directories(tree);
    fs::create_directories(bare);

    struct Case
    {
        std::string folder;
        bool developmentFirst;
        std::string expected;
    } cases[] = {
        {installed, false, installed + "/Resources/"},
        {installed, true, installed + "/Resources/"},
        {tree, false, tree + "/../../Resources/"},
        {tree, true, tree + "/../../Resources/"},
        // Neither exists: the second one tried stays.
        {bare, false, bare + "/../../Resources/"},
        {bare, true, bare + "/Resources/"},
    };
    // The flag only changes the order of the search. An existing folder is found either way when
    // it is the only one there.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.folder + (c.developmentFirst ? " development first" : ""));
        EXPECT_EQ(CSystemInfo::FindResourcesPath(c.folder, c.developmentFirst), c.expected);
    }
}

TEST(ResourcesFolder, FindsTheDataInstalledUnderShareForAProgramInPrefixBin)
{
    const fs::path root = qeltest::CurrentTestFolder();
    const std::string prefix = (root / "usr").string();
    const std::string bin = prefix + "/bin";
    const std::string installed = prefix + "/share/quellmark-mahjong/Resources/";
    fs::create_directories(installed);
    // Here both the folder beside the program and the one under share exist, so the result shows
    // which is preferred.
    fs::create_directories(root / "beside/bin/Resources");
    fs::create_directories(root / "beside/share/quellmark-mahjong/Resources");
    // Here the installed data and a development tree both exist, and the flag decides between
    // them.
    fs::create_directories(root / "tree/usr/bin");
    fs::create_directories(root / "tree/usr/share/quellmark-mahjong/Resources");
    fs::create_directories(root / "tree/Resources");

    // With a program name there are three places: beside the executable, under share, then the
    // development tree. Asking for development first moves that one to the front, so the share
    // folder becomes the last tried and is what remains when nothing exists.
    struct Case
    {
        std::string folder;
        bool developmentFirst;
        std::string program;
        std::string expected;
    } cases[] = {
        {bin, false, "quellmark-mahjong", installed},
        {bin, true, "quellmark-mahjong", installed},
        // Another program's data is not this one's: the development tree, the last tried, stays.
        {bin, false, "quellmark-nonograms", bin + "/../../Resources/"},
        {bin, true, "quellmark-nonograms", (root / "usr/share/quellmark-nonograms/Resources/").string()},
        // A game folder's own Resources comes first.
        {(root / "beside/bin").string(), false, "quellmark-mahjong", (root / "beside/bin/Resources/").string()},
        // The development tree wins only where a debugger asks for it first.
        {(root / "tree/usr/bin").string(), false, "quellmark-mahjong",
         (root / "tree/usr/share/quellmark-mahjong/Resources/").string()},
        {(root / "tree/usr/bin").string(), true, "quellmark-mahjong", (root / "tree/usr/bin/../../Resources/").string()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.folder + " " + c.program + (c.developmentFirst ? " development first" : ""));
        EXPECT_EQ(CSystemInfo::FindResourcesPath(c.folder, c.developmentFirst, c.program), c.expected);
    }
}

TEST(ResourcesFolder, InitLooksBesideTheRunningExecutableAndTakesTheScreenSize)
{
    CSystemInfo info;
    info.Init();
    const std::string folder = fs::path(platform::window::GetModuleFileName()).parent_path().string();
    // Init() must give the same answer as the search with the development tree last, which is the
    // order without a debugger.
    EXPECT_EQ(info.GetResourcesPathUtf8(), CSystemInfo::FindResourcesPath(folder, false));
    // Holds only with a Resources folder beside the test executable; otherwise the search would
    // end at the development path.
    EXPECT_EQ(info.GetResourcesPathUtf8(), folder + "/Resources/");
    // The closing slash lets callers append a file name directly.
    EXPECT_EQ(info.GetResourcesPath().back(), L'/');
    // Without a screen size query, Init() settles on this default size.
    EXPECT_EQ(info.GetWindowSize(), Vector(1366, 768));

    // Init() has to run again for the new query to replace the size already stored.
    info.SetScreenSizeQuery([] { return Vector(1920, 1200); });
    info.Init();
    EXPECT_EQ(info.GetWindowSize(), Vector(1920, 1200));
}

TEST(SystemPaths, AppDataFollowsXdgDataHomeThenHome)
{
    // Copied into strings because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::string dataHome = std::getenv("XDG_DATA_HOME");
    const std::string home = std::getenv("HOME");
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(platform::window::GetAppDataPath(), "/srv/data");
    // A relative path is treated as if the variable were unset, so the result falls back to HOME.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(platform::window::GetAppDataPath(), home + "/.local/share");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(platform::window::GetAppDataPath(), home + "/.local/share");
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    EXPECT_TRUE(fs::path(platform::window::GetModuleFileName()).is_absolute());
    // Fails when the tests themselves are run under a debugger.
    EXPECT_FALSE(platform::window::IsDebuggerPresent());
}

TEST(SaveDirectory, BuildsAndCreatesPublisherCompanyAndProductFolders)
{
    const std::string appData = std::getenv("XDG_DATA_HOME");
    const std::string fallback = "Game Name";
    // The fields run company, product, publisher, but the path nests publisher, company, product.
    // Empty names are left out without leaving a double slash, and the fallback appears only in
    // the case where all three are empty.
    struct Case
    {
        const char* company;
        const char* product;
        const char* publisher;
        std::string expected;
    } cases[] = {
        {"Quellmark", "Puzzles", "", appData + "/Quellmark/Puzzles/"},
        {"Quellmark", "Puzzles", "Verlag", appData + "/Verlag/Quellmark/Puzzles/"},
        // A configuration without the names never makes the shared data folder the save folder.
        {"Quellmark", "", "", appData + "/Quellmark/"},
        {"", "Puzzles", "Verlag", appData + "/Verlag/Puzzles/"},
        {"", "", "", appData + "/" + fallback + "/"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.company) + "|" + c.product + "|" + c.publisher);
        const std::wstring path = GetSaveDirectory(c.company, c.product, c.publisher, fallback);
        EXPECT_EQ(WideToUtf8(path), c.expected);
        // Asking for the path also creates it, with every level in between.
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    // The only case without a company has a publisher, so a product folder directly under the data
    // folder would mean the publisher was lost.
    EXPECT_FALSE(fs::exists(appData + "/Puzzles"));
}

TEST(SaveDirectory, CreatesAMissingApplicationDataFolder)
{
    const std::string previous = std::getenv("XDG_DATA_HOME");
    // Several levels are missing here, not just the last one, and all have to be created.
    const std::string appData = (qeltest::CurrentTestFolder() / "new/.local/share").string();
    setenv("XDG_DATA_HOME", appData.c_str(), 1);
    const std::wstring path = GetSaveDirectory("C\xc3\xa9", "P", "", "Game Name");
    setenv("XDG_DATA_HOME", previous.c_str(), 1);
    EXPECT_EQ(path, Utf8ToWide(appData) + L"/C\u00e9/P/");
    EXPECT_TRUE(fs::is_directory(appData + "/C\xc3\xa9/P"));
}

TEST(Locale, IsReadFromTheApplicationsConfigurationOnFirstNeed)
{
    const std::string folder = qeltest::CurrentTestFolder().string();
    {
        // The temporary stream is closed at the end of the statement, so the whole text is on disk
        // before Load() reads it.
        std::ofstream(folder + "/with_locale.xml")
            << "<elements><element id='locale' type='string' value='de'/></elements>";
    }
    CGameApplication application;
    CGameApplication* previous = g_GameApplication;
    // CSystemInfo is not handed the application; it reaches the configuration through this global
    // pointer.
    g_GameApplication = &application;
    CSystemInfo info;
    // An empty answer is not kept: the next call looks again and finds the value loaded in the
    // meantime.
    EXPECT_EQ(info.GetLocale(), "");
    application.GetConfig().Load(folder + "/with_locale.xml");
    EXPECT_EQ(info.GetLocale(), "de");
    // Once read, the override stays.
    application.GetConfig().Load(folder + "/missing.xml");
    EXPECT_EQ(info.GetLocale(), "de");
    // The application is a local object, so the global pointer must not keep its address beyond
    // this test.
    g_GameApplication = previous;
}
