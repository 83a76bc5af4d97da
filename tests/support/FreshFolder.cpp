/*
 * Moves the process into a newly made directory and back out again. A non-empty m_Path marks that
 * there is something to undo, so Leave() does nothing when repeated, and Enter() and the
 * destructor can both call it first. The environment and working directory belong to the whole
 * process, so two entered objects would overwrite each other's settings.
 */
#include "support/FreshFolder.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace qeltest
{
namespace
{
std::filesystem::path g_CurrentFolder;
}

const std::filesystem::path& CurrentTestFolder() { return g_CurrentFolder; }

FreshFolder::~FreshFolder() { Leave(); }

void FreshFolder::Enter()
{
    Leave();
    std::string pattern = (std::filesystem::temp_directory_path() / "qel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return;
    m_Path = pattern;
    std::filesystem::create_directories(m_Path / ".local/share");
    std::error_code error;
    m_PreviousDirectory = std::filesystem::current_path(error);
    const char* home = getenv("HOME");
    // An unset HOME and an empty one are both stored as "", so this flag tells Leave() whether to
    // set or unset it.
    m_HadHome = home != nullptr;
    m_PreviousHome = home ? home : "";
    setenv("HOME", m_Path.c_str(), 1);
    setenv("XDG_DATA_HOME", (m_Path / ".local/share").c_str(), 1);
    std::filesystem::current_path(m_Path, error);
    g_CurrentFolder = m_Path;
}

void FreshFolder::Leave()
{
    if (m_Path.empty())
        return;
    std::error_code error;
    std::filesystem::current_path(m_PreviousDirectory, error);
    if (m_HadHome)
        setenv("HOME", m_PreviousHome.c_str(), 1);
    else
        unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(m_Path, error);
    m_Path.clear();
    g_CurrentFolder.clear();
}
} // namespace qeltest
