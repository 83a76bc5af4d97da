#pragma once
// Captures what the process writes to standard output (the engine's console) while it lives, so tests can
// assert the exact console lines. Colour escapes are kept in Raw() and stripped from Text() and Lines().

#include <string>
#include <vector>

namespace qeltest
{
class ConsoleCapture
{
  public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::string Raw();
    std::string Text();
    std::vector<std::string> Lines();
    bool Contains(const std::string& line);
    void Clear();

  private:
    void Restore();

    int m_SavedStdout = -1;
    int m_CaptureFd = -1;
    std::string m_FilePath;
};

std::string StripColourEscapes(const std::string& text);
} // namespace qeltest
