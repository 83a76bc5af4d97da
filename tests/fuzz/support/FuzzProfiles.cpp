/*
 * Feeds fuzz bytes to the engine's profile manager as one of its save files. LoadProfiles empties
 * the save folder, writes the input there with the files it needs beside it, selects a profile
 * class and has the engine load the folder. WriteProfileSeedsIfAsked goes the other way, exporting
 * files the engine has saved. Both get their genuine files from SaveOneProfile and work on the one
 * engine's players manager.
 */
#include "support/FuzzProfiles.h"

#include "support/FuzzHost.h"

#include "CPlayersManager.h"
#include "EngineUtils.h"
#include "ProfileFiles.h"
#include "shell/profiles/CMahjongPlayer.h"
#include "shell/profiles/CNonogramsPlayer.h"
#include "shell/profiles/GameProfileServices.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace qelfuzz
{
namespace
{
namespace fs = std::filesystem;

GameProfileServices& Services()
{
    static GameProfileServices services{Engine(), [] { return false; }, [](const std::string&) {}};
    return services;
}

// Has to run before LoadPlayers, so that profiles are read with the chosen class. Each lambda
// holds its own copy of the services and does not depend on the local one.
void UseGame(bool nonograms)
{
    GameProfileServices services = Services();
    QEL::CPlayersManager& players = Engine().GetPlayersManager();
    if (nonograms)
        players.CreatePlayers([services] { return std::make_unique<CNonogramsPlayer>(services); });
    else
        players.CreatePlayers([services] { return std::make_unique<CMahjongPlayer>(services); });
}

fs::path Narrow(const std::wstring& path) { return fs::path(QEL::WideToUtf8(path)); }

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A profile in slot 0 as the engine saves it, named and current.
void SaveOneProfile(bool nonograms)
{
    QEL::CGameApplication& engine = Engine();
    QEL::CPlayersManager& players = engine.GetPlayersManager();
    std::error_code code;
    engine.LoadPlayers();
    // Emptied so that the next load finds no earlier profile; a folder that does not exist is no
    // error.
    fs::remove_all(Narrow(players.GetSaveFolder()), code);
    UseGame(nonograms);
    engine.LoadPlayers();
    players.AddPlayer(L"Fuzz");
    players.SaveAll();
}
} // namespace

void LoadProfiles(ProfileInput input, const uint8_t* data, size_t size)
{
    // Made once, on the first call, before the folder is emptied below. It is a mahjong profile
    // whichever game the input picks.
    static const std::string savedProfile = [] {
        SaveOneProfile(false);
        return ReadBytes(Narrow(Engine().GetPlayersManager().GetPlayerFilePath(0)));
    }();
    QEL::CGameApplication& engine = Engine();
    QEL::CPlayersManager& players = engine.GetPlayersManager();
    // Bytes 03 41 42 pick nonograms and leave "AB" as the file; an empty input means mahjong and
    // an empty file.
    const bool nonograms = size > 0 && (data[0] & 1) != 0;
    const std::string bytes = size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();

    std::error_code code;
    const fs::path folder = Narrow(players.GetSaveFolder());
    fs::remove_all(folder, code);
    fs::create_directories(folder, code);
    const fs::path playerFile = Narrow(players.GetPlayerFilePath(0));
    if (input == ProfileInput::PlayerFile)
    {
        WriteBytes(playerFile, bytes);
        // The length is taken from the input's own bytes, so the side file agrees with the player
        // file whatever its size.
        WriteBytes(playerFile.string() + ".size", QEL::EncodeStoredLength(static_cast<int32_t>(bytes.size())));
    }
    else
    {
        WriteBytes(playerFile, savedProfile);
        WriteBytes(playerFile.string() + ".size", QEL::EncodeStoredLength(static_cast<int32_t>(savedProfile.size())));
        WriteBytes(Narrow(players.GetPlayersListPath()), bytes);
    }
    UseGame(nonograms);
    engine.LoadPlayers();
    // There may be no current player after a load, hence the check.
    if (QEL::CBasePlayer* current = players.GetCurrentPlayer())
        current->GetName();
    EndInput();
}

void WriteProfileSeedsIfAsked(ProfileInput input)
{
    const char* seeds = std::getenv("QEL_FUZZ_SEED_FOLDER");
    if (!seeds)
        return;
    fs::create_directories(seeds);
    QEL::CPlayersManager& players = Engine().GetPlayersManager();
    for (const bool nonograms : {false, true})
    {
        SaveOneProfile(nonograms);
        const fs::path saved = Narrow(input == ProfileInput::PlayerFile ? players.GetPlayerFilePath(0)
                                                                        : players.GetPlayersListPath());
        // The leading byte is the one LoadProfiles strips off to pick the game. The count
        // constructor is needed to keep the zero byte, which a C string would lose.
        WriteBytes(fs::path(seeds) / (nonograms ? "nonograms" : "mahjong"),
                   std::string(1, nonograms ? '\1' : '\0') + ReadBytes(saved));
    }
    std::exit(0);
}
} // namespace qelfuzz
