/*
 * Collects the game files that the resource cache and the font manager report as unreadable and
 * words one notice about them. TakeDamagedGameFiles sorts the reported paths into screens and
 * others, and that split decides the rest: with a screen among them, the text changes and the
 * answer closes the game. ShowDamagedFilesWhenDue takes the lists during play and passes them to
 * the message box, or to the desktop's box when the message box's own screen is damaged.
 */
#include "DamagedFilesNotice.h"

#include "CConfirmWindow.h"
#include "StartNotices.h"

#include "CBaseWidget.h"
#include "CFontManager.h"
#include "CGameApplication.h"
#include "CLocalization.h"
#include "CResourceManager.h"
#include "CScenesManager.h"
#include "ConsoleOutput.h"
#include "EngineUtils.h"
#include "shell/GameHooks.h"
#include "shell/scenes/LoaderThread.h"

#include "window/MessageBox.h"

#include <algorithm>

using QEL::veltrum::ui::ReplaceAll;

namespace
{
// More names than this would push the dialog's buttons off its frame; the rest are counted.
constexpr size_t kNamesShown = 4;
const std::string kDialogScreen = "xml/screens/common/dialog.xml";

std::wstring Text(const std::string& key) { return g_GameApplication->GetLocalization().GetText(key); }

// The search may begin at position 0 only, so the rest of the text is not scanned for a match.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

bool IsScreen(const std::string& path)
{
    return StartsWith(path, "xml/screens/") || StartsWith(path, "xml/templates/");
}

// A damaged level is told by the level lists, the texts by the start notices; the player's own files are not
// read through the resource cache.
bool IsToldElsewhere(const std::string& path)
{
    // The level prefix has no closing slash, so a file such as xml/levels.xml matches as well as
    // one inside an xml/levels folder.
    return StartsWith(path, "xml/levels") || path == g_GameApplication->GetLocalization().GetPath();
}

void Add(std::vector<std::string>& files, const std::string& path)
{
    if (std::find(files.begin(), files.end(), path) == files.end())
        files.push_back(path);
}

std::wstring FileList(const DamagedGameFiles& files)
{
    // Screens go in first, so they are the ones named when the list is cut: with two screens and
    // five others, both screens and two others are named and 3 are counted.
    std::vector<std::string> all = files.screens;
    all.insert(all.end(), files.others.begin(), files.others.end());
    std::wstring list;
    for (size_t index = 0; index < all.size() && index < kNamesShown; ++index)
        list += (list.empty() ? L"" : L", ") + QEL::Utf8ToWide(all[index]);
    if (all.size() > kNamesShown)
        list += L" " + ReplaceAll(Text("dialog_files_damaged_more"), L"%d",
                                   std::to_wstring(all.size() - kNamesShown), false);
    return list;
}

bool IsDialogFree()
{
    // A dialog that is hidden but still has a parent counts as busy, so that it is not added to a
    // second holder.
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    return !dialog->IsShown() && !dialog->GetParent();
}
} // namespace

DamagedGameFiles TakeDamagedGameFiles()
{
    DamagedGameFiles files;
    if (!g_GameApplication)
        return files;
    for (const std::string& path : g_GameApplication->GetResourceManager().TakeUntoldFailedFiles())
        if (!IsToldElsewhere(path))
            Add(IsScreen(path) ? files.screens : files.others, path);
    // Fonts go straight to the others; Add drops a path that the resource cache has already put
    // there.
    for (const std::string& path : g_GameApplication->GetFontManager().TakeUntoldReplacedFonts())
        Add(files.others, path);
    return files;
}

std::wstring DamagedFilesTitle() { return Text("dialog_files_damaged_title"); }

std::wstring DamagedFilesText(const DamagedGameFiles& files)
{
    const std::string key = files.screens.empty() ? "dialog_files_damaged_text" : "dialog_files_damaged_closing_text";
    return ReplaceAll(Text(key), L"%s", FileList(files), false);
}

void CloseForDamagedScreen()
{
    QEL::ConsoleError("The game closes: a screen file it needs could not be read");
    if (g_GameApplication)
        g_GameApplication->Exit();
}

void TellWithoutTheDialog(const DamagedGameFiles& files)
{
    // Neither the localization nor a widget is needed for this text, so it can be shown when the
    // dialog cannot. All names are listed here, without FileList's limit.
    std::string names;
    for (const std::string& path : files.screens)
        names += "\n" + path;
    for (const std::string& path : files.others)
        names += "\n" + path;
    platform::window::ShowErrorMessageBox("Game files damaged", "These files of the game could not be read, and "
                                                                "the game cannot go on without them:\n" +
                                                                    names + "\n\nPlease reinstall the game.");
    CloseForDamagedScreen();
}

bool IsDialogScreenDamaged(const DamagedGameFiles& files)
{
    return std::find(files.screens.begin(), files.screens.end(), kDialogScreen) != files.screens.end();
}

void ShowDamagedFilesWhenDue()
{
    if (!g_GameApplication || !g_MainScenesManager || !g_MainScenesManager->GetRoot() || LoaderThread::IsRunning())
        return;
    if (!AreStartNoticesTold() || !IsDialogFree())
        return;
    // Taken only after the checks above have passed, since files taken while the dialog is busy
    // would be lost to the player.
    const DamagedGameFiles files = TakeDamagedGameFiles();
    if (files.IsEmpty())
        return;
    if (IsDialogScreenDamaged(files))
    {
        TellWithoutTheDialog(files);
        return;
    }
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    // Both answers get the same action, so a damaged screen closes the game whichever is given;
    // for other files the function is empty.
    const auto close = files.screens.empty() ? std::function<void()>() : std::function<void()>(CloseForDamagedScreen);
    dialog->Setup(0, close, close);
    dialog->SetTexts(DamagedFilesTitle(), DamagedFilesText(files));
    g_MainScenesManager->GetRoot()->AddChild(dialog);
    dialog->BringToFront();
    dialog->Show();
}
