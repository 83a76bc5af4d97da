#pragma once
// A temporary folder that becomes HOME, XDG_DATA_HOME and the working directory while entered.

#include <filesystem>
#include <string>

namespace qeltest
{
class FreshFolder
{
  public:
    ~FreshFolder();
    void Enter();
    void Leave();
    const std::filesystem::path& Path() const { return m_Path; }

  private:
    std::filesystem::path m_Path;
    std::filesystem::path m_PreviousDirectory;
    std::string m_PreviousHome;
    bool m_HadHome = false;
};

// The folder of the test that is running now.
const std::filesystem::path& CurrentTestFolder();
} // namespace qeltest
