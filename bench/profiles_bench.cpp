// What the profile files cost the main thread: the steps of trophy progress that every removed pair makes (each
// rewrites the current profile), and saving all seven profiles as adding, deleting and exiting do.

#include "shell/profiles/CMahjongPlayer.h"
#include "shell/profiles/ProfileSlots.h"

#include "CGameApplication.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
namespace fs = std::filesystem;

// A save folder of its own, the shipped trophies, a full-sized game and seven profiles.
class BenchProfiles
{
  public:
    BenchProfiles()
    {
        char pattern[] = "/var/tmp/qel-profiles-bench-XXXXXX";
        m_Root = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", m_Root.c_str(), 1);
        fs::current_path(m_Root);
        fs::create_directories("xml/config");
        fs::copy_file(std::string(QEL_RESOURCES_DIR) + "/xml/config/trophies.xml", "xml/config/trophies.xml");
        pugi::xml_document config;
        config.load_string("<elements><element id='game_type' type='string' value='mahjong'/>"
                           "<element id='levels_count' type='int' value='120'/></elements>");
        application.GetConfig().ParseElements(config.document_element());
        CreateProfileSlots("mahjong", GameProfileServices{application, {}, {}});
        application.GetPlayersManager().InitPaths("Quellmark", "Bench", "");
        application.GetPlayersManager().LoadAll();
        for (const wchar_t* name : {L"A", L"B", L"C", L"D", L"E", L"F", L"G"})
            application.GetPlayersManager().AddPlayer(name);
        GetCurrentGamePlayer(application)->SetCurrentMode(GameMode_Normal);
    }
    ~BenchProfiles()
    {
        std::error_code error;
        fs::current_path(fs::temp_directory_path(), error);
        fs::remove_all(m_Root, error);
    }

    QEL::CGameApplication application;

  private:
    fs::path m_Root;
};

BenchProfiles& Profiles()
{
    static BenchProfiles profiles;
    return profiles;
}

void PairRemovedTrophySteps(benchmark::State& state)
{
    CMahjongPlayer& player = *GetCurrentGamePlayer(Profiles().application);
    for (auto _ : state)
        for (const char* id : {"trophy_10", "trophy_11", "trophy_12"})
            player.AddTrophyProgress(id, 0);
}
BENCHMARK(PairRemovedTrophySteps)->Unit(benchmark::kMillisecond);

void SaveAllProfiles(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Profiles().application.GetPlayersManager().SaveAll());
}
BENCHMARK(SaveAllProfiles)->Unit(benchmark::kMillisecond);
} // namespace
