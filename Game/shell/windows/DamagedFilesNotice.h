#pragma once
// Tells the player which of the game's own files could not be read (missing or damaged): sounds, pictures, fonts
// and the like in one notice, after which the game goes on without them; a screen file in a notice whose answer
// closes the game, since a screen without its widgets cannot be played. Levels and texts are told by their own
// notices. Where the message box's own screen is what is damaged, the desktop's box says it instead.

#include <string>
#include <vector>

// The shipped files found unreadable since the last call, each once a run, screens first.
struct DamagedGameFiles
{
    std::vector<std::string> screens;
    std::vector<std::string> others;
    bool IsEmpty() const { return screens.empty() && others.empty(); }
};
DamagedGameFiles TakeDamagedGameFiles();

// The notice's title and text in the player's language, naming the files.
std::wstring DamagedFilesTitle();
std::wstring DamagedFilesText(const DamagedGameFiles& files);
// Ends the game cleanly (profiles saved) once a damaged screen has been told.
void CloseForDamagedScreen();
// The message box's own screen is among the files: the notice cannot be shown in it.
bool IsDialogScreenDamaged(const DamagedGameFiles& files);
// Tells the files in the desktop's box (in English, since its font shows Latin letters only), then closes.
void TellWithoutTheDialog(const DamagedGameFiles& files);

// Called on every update once the start's notices have been told: shows the files found since, when the message
// box is free and no loader runs.
void ShowDamagedFilesWhenDue();
