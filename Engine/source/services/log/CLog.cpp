/*
 * Writes messages to an HTML log file and repeats them on the console. Open starts the page with
 * its style sheet, and each message then becomes one div whose class picks its look. A mutex
 * guards the file handle and keeps the console and file output of concurrent messages in the same
 * order. Without an open file, messages still reach the console.
 */
#include "CLog.h"

#include "ConsoleOutput.h"

namespace QEL
{
namespace
{
const char* const kHead[] = {
    "<html><head><title>Quellmark Games - Log File</title><style TYPE='text/css'>",
    ".normal{color: #000000; font-size: 16px;} ",
    ".info{color: #014e9b; font-size: 16px;} ",
    ".error{color: #9b2201; font-size: 18px; font-weight: bold;} ",
    ".success{color: #327e04; font-size: 18px; font-weight: bold;} ",
    "div{border: 1px solid black;} ",
    "</style></head><body>",
};
} // namespace

CLog::~CLog() { Close(); }

bool CLog::Open(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_File)
    {
        std::fclose(m_File);
        m_File = nullptr;
    }
    // This mode empties an earlier log at the same path.
    m_File = std::fopen(path.c_str(), "w");
    if (!m_File)
        return false;
    for (const char* line : kHead)
        WriteFileLine(line);
    return true;
}

void CLog::Close()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_File)
        std::fclose(m_File);
    m_File = nullptr;
}

// Takes no lock itself: callers already hold the mutex, and locking it twice in one thread is
// undefined.
void CLog::WriteFileLine(const std::string& line)
{
    if (!m_File)
        return;
    std::fwrite(line.data(), 1, line.size(), m_File);
    std::fputc('\n', m_File);
    std::fflush(m_File);
}

void CLog::Log(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ConsoleLog(text);
    WriteFileLine("<div class='normal'>\t" + text + "</div>");
}

void CLog::Error(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ConsoleError(text);
    WriteFileLine("<div class='error'>Error:\t" + text + "</div>");
}

void CLog::Info(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ConsoleInfo(text);
    WriteFileLine("<div class='info'>Info:\t" + text + "</div>");
}

void CLog::Success(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ConsoleSuccess(text);
    WriteFileLine("<div class='success'>Success:\t" + text + "</div>");
}
} // namespace QEL
