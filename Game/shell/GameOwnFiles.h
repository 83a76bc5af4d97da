#pragma once
// The files and texts that each game names for itself. The two games share one Resources tree; what differs (a
// screen, the trophy list, the comics, the title's name and picture) is named by configuration keys in the
// game's own entries (its folder's overlay of xml/config.xml), and the shared file serves when none is named.

#include <string>

namespace QEL
{
class CConfig;
}

// The configuration string of the key, or the fallback when the key is missing or empty.
std::string GameOwnString(const QEL::CConfig& config, const std::string& key, const std::string& fallback);
// The same from the application's configuration; the fallback while there is no application.
std::string GameOwnString(const std::string& key, const std::string& fallback);

// The keys, each with the file or text that serves when a game names none.
namespace GameOwnKeys
{
constexpr const char* kOptionsScreen = "options_screen";
constexpr const char* kTrophiesScreen = "trophies_screen";
constexpr const char* kTrophiesFile = "trophies_file";
// Put before a trophy's id in its text keys ("" + "trophy_7" + "_title").
constexpr const char* kTrophyTextPrefix = "trophy_text_prefix";
constexpr const char* kStartComics = "start_comics";
constexpr const char* kFinalComics = "final_comics";
// A localisation key: the game's name on the title.
constexpr const char* kTitleName = "title_game_name";
// An image path: the game's picture on the title; none when empty.
constexpr const char* kTitlePicture = "title_picture";
} // namespace GameOwnKeys
