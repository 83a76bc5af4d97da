// leveltest RESOURCES [--runs N] [--relaxed] [--no-shuffle] [--seed S] [--recipe] [PACK/LEVEL ...]
// Plays every mahjong level under RESOURCES/xml/levels (or the levels named) with the game's automatic tester,
// headless on the recording device, and writes one line a level:
//   P/L wins=W/N fewest=F most=M frequent=S random=R random-redeals=D
// S is the most frequent step count of a win, R the runs whose level deal fell back to the random deal, D the
// re-deals after a dead end that fell back to it (when the tiles left cannot be cleared: that is the play's, not
// the level's, so D does not fail a level).
// The exit code is 1 when any level has R above 0 or fewer wins than the gate allows (70 % of the runs less the
// shortfall chance gives a level at 70 % but once in 100,000 tests; the first line names it), 2 when the command
// cannot run. Each level starts from the seed (default 1), so its figures do not depend on the others named.
// --recipe adds, for the level generator's recipe, each pack's step targets: the fewest steps as the minimum and
// the most frequent count (at least the minimum + 4) as the maximum.
#include "mahjong/editor/CSceneMahjongLevelTester.h"
#include "mahjong/MahjongLevelFile.h"
#include "shell/GameHooks.h"
#include "shell/StartUp.h"
#include "shell/scenes/LoaderThread.h"
#include "shell/windows/ShellWindows.h"

#include "CGameApplication.h"
#include "CRender.h"
#include "CResourceManager.h"
#include "CSoundManager.h"
#include "CWidgetPool.h"

#include "gfx/RecordingDevice.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A level must be won in this share of its runs. The runs are a sample: the gate allows the shortfall that a level
// winning exactly this share shows by chance in at most kFalseFailure of its tests, whatever the seed.
constexpr double kLeastWinShare = 0.70;
constexpr double kFalseFailure = 1e-5;
constexpr int kStepTargetGap = 4;

struct Options
{
    std::filesystem::path resources;
    int runs = 50;
    bool relaxed = false;
    bool noShuffle = false;
    unsigned seed = 1;
    bool recipe = false;
    std::vector<std::pair<int, int>> levels;
};

bool ReadNumber(const char* text, long long low, long long high, long long& value)
{
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

bool ReadLevelName(const std::string& text, int& pack, int& level)
{
    const size_t slash = text.find('/');
    long long p = 0, l = 0;
    if (slash == std::string::npos || !ReadNumber(text.substr(0, slash).c_str(), 1, 999, p) ||
        !ReadNumber(text.substr(slash + 1).c_str(), 1, 999, l))
        return false;
    pack = int(p);
    level = int(l);
    return true;
}

bool ReadOptions(int argc, char** argv, Options& options)
{
    if (argc < 2)
        return false;
    options.resources = argv[1];
    for (int i = 2; i < argc; ++i)
    {
        const std::string arg = argv[i];
        long long value = 0;
        if (arg == "--relaxed")
            options.relaxed = true;
        else if (arg == "--no-shuffle")
            options.noShuffle = true;
        else if (arg == "--recipe")
            options.recipe = true;
        else if (arg == "--runs" && i + 1 < argc && ReadNumber(argv[i + 1], 1, CSceneMahjongLevelTester::kMostRuns, value))
        {
            options.runs = int(value);
            ++i;
        }
        else if (arg == "--seed" && i + 1 < argc && ReadNumber(argv[i + 1], 0, 0xFFFFFFFFLL, value))
        {
            options.seed = unsigned(value);
            ++i;
        }
        else
        {
            int pack = 0, level = 0;
            if (!ReadLevelName(arg, pack, level))
            {
                std::fprintf(stderr, "leveltest: unknown argument \"%s\"\n", arg.c_str());
                return false;
            }
            options.levels.emplace_back(pack, level);
        }
    }
    return true;
}

// The fewest wins of runs that a level winning exactly kLeastWinShare reaches but in kFalseFailure of its tests:
// the largest w with P(X < w) <= kFalseFailure for X binomial over runs at that share.
int LeastWins(int runs)
{
    const double logShare = std::log(kLeastWinShare), logRest = std::log(1.0 - kLeastWinShare);
    double below = 0.0;
    for (int wins = 0; wins <= runs; ++wins)
    {
        const double logChance = std::lgamma(runs + 1.0) - std::lgamma(wins + 1.0) - std::lgamma(runs - wins + 1.0) +
                                 wins * logShare + (runs - wins) * logRest;
        if (below + std::exp(logChance) > kFalseFailure)
            return wins;
        below += std::exp(logChance);
    }
    return runs;
}

// The number a file or folder name is, or 0.
int NumberOfName(const std::string& name)
{
    long long value = 0;
    return ReadNumber(name.c_str(), 1, 999, value) ? int(value) : 0;
}

// Every "<pack>/<level>.xml" under the levels folder, in numeric order.
std::vector<std::pair<int, int>> ShippedLevels(const std::filesystem::path& levels)
{
    std::vector<std::pair<int, int>> found;
    std::error_code error;
    for (const auto& packFolder : std::filesystem::directory_iterator(levels, error))
    {
        const int pack = NumberOfName(packFolder.path().filename().string());
        if (pack == 0 || !packFolder.is_directory())
            continue;
        for (const auto& file : std::filesystem::directory_iterator(packFolder.path(), error))
            if (file.path().extension() == ".xml")
                if (const int level = NumberOfName(file.path().stem().string()); level > 0)
                    found.emplace_back(pack, level);
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool ReadLevel(const std::filesystem::path& resources, int pack, int level, MahjongLevel& file)
{
    const std::string name = MahjongLevelPath(pack, level);
    pugi::xml_document document;
    if (!document.load_file((resources / name).c_str()))
    {
        std::fprintf(stderr, "leveltest: cannot read %s\n", (resources / name).c_str());
        return false;
    }
    return ParseMahjongLevel(document.document_element(), name, file);
}

// The game's application over the tool's Resources folder, drawing on the recording device; the configuration of
// the folder tested (cell size, floors' shift, shuffle charge) replaces the tool's own.
class HeadlessGame
{
  public:
    explicit HeadlessGame(const std::filesystem::path& resources)
    {
        setenv("ALSOFT_DRIVERS", "null", 0);
        g_GameApplication = &m_Application;
        PrepareApplication(m_Application);
        m_Application.GetRender().CreateDirect3D(std::make_unique<platform::gfx::RecordingGraphicsSystem>(), nullptr);
        m_Application.LoadEngine();
        const std::filesystem::path config = std::filesystem::absolute(resources / "xml/config.xml");
        if (std::filesystem::exists(config))
            m_Application.GetConfig().Load(config.string());
    }

    ~HeadlessGame()
    {
        LoaderThread::StopAndWait();
        LoaderThread::WaitUntilIdle();
        DestroyShellWindows();
        EndGameScenes();
        DestroyShellWindows();
        QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
        m_Application.GetResourceManager().ReleaseUnused();
        m_Application.GetSoundManager().Shutdown();
        m_Application.GetRender().ReleaseDevice();
        g_GameApplication = nullptr;
    }

    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

  private:
    QEL::CGameApplication m_Application;
};

std::string Join(const std::vector<int>& values)
{
    std::string text;
    for (int value : values)
        text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ReadOptions(argc, argv, options))
    {
        std::fprintf(stderr, "usage: leveltest RESOURCES [--runs N] [--relaxed] [--no-shuffle] [--seed S] [--recipe] "
                             "[PACK/LEVEL ...]\n");
        return 2;
    }
    if (options.levels.empty())
        options.levels = ShippedLevels(options.resources / "xml/levels");
    if (options.levels.empty())
    {
        std::fprintf(stderr, "leveltest: no level under %s\n", (options.resources / "xml/levels").c_str());
        return 2;
    }

    const int leastWins = LeastWins(options.runs);
    std::printf("gate: a level passes with at least %d of %d wins (%.0f %% of its runs, less what chance takes from a "
                "level at that share but once in %.0f tests) and no level deal by the random deal\n",
                leastWins, options.runs, kLeastWinShare * 100.0, 1.0 / kFalseFailure);
    HeadlessGame game(options.resources);
    CSceneMahjongLevelTester* tester = CSceneMahjongLevelTester::GetInstance();
    std::vector<std::string> lines;
    std::map<int, std::pair<std::vector<int>, std::vector<int>>> targets;
    bool failed = false;
    for (const auto& [pack, level] : options.levels)
    {
        MahjongLevel file;
        if (!ReadLevel(options.resources, pack, level, file))
        {
            failed = true;
            continue;
        }
        std::srand(options.seed);
        std::vector<TestRunResult> results;
        tester->Run(file, options.runs, results, options.noShuffle, options.relaxed);
        // The level's tiles, let go by the tester, are deleted before the next level makes its own.
        QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
        const TestSummary summary = SummariseTestRuns(results);
        const int frequent = summary.histogram.empty() ? 0 : summary.histogram.front().steps;
        char line[192];
        std::snprintf(line, sizeof(line), "%d/%d wins=%d/%d fewest=%d most=%d frequent=%d random=%d random-redeals=%d",
                      pack, level, summary.wins, summary.runs, summary.fewest, summary.most, frequent,
                      summary.randomRuns, summary.randomRedeals);
        const bool passed = summary.randomRuns == 0 && summary.wins >= leastWins;
        lines.push_back(std::string(line) + (passed ? "" : "  FAILED"));
        failed = failed || !passed;
        targets[pack].first.push_back(summary.fewest);
        targets[pack].second.push_back(std::max(frequent, summary.fewest + kStepTargetGap));
    }
    // After the tester's console lines (the last one's colour reset on a line of its own), so that the table
    // reads in one piece.
    std::printf("\n");
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    if (options.recipe)
        for (const auto& [pack, steps] : targets)
            std::printf("  <steps pack=\"%d\" min=\"%s\"\n         max=\"%s\"/>\n", pack, Join(steps.first).c_str(),
                        Join(steps.second).c_str());
    std::fflush(stdout);
    return failed ? 1 : 0;
}
