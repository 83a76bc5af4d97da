#pragma once
// The application's diagnostic log: every message goes to the console in colour and, while a log file is
// open, as one HTML line into it (flushed at once, so the file survives a crash).

#include <cstdio>
#include <mutex>
#include <string>

namespace QEL
{
class CLog
{
  public:
    CLog() = default;
    ~CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    // Opens (truncates) the file and writes the HTML head; true when a file is open. A file that an earlier
    // Open made is closed first. When the file cannot be opened the log goes on with the console only.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_File != nullptr; }

    void Log(const std::string& text);
    void Error(const std::string& text);
    void Info(const std::string& text);
    void Success(const std::string& text);

  private:
    void WriteFileLine(const std::string& line);

    std::FILE* m_File = nullptr;
    // The loader thread logs too; one message's console and file lines stay together.
    std::mutex m_Mutex;
};
} // namespace QEL
