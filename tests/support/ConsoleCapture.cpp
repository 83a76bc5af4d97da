/*
 * Redirects the process's standard output descriptor into a temporary file and reads that file
 * back on demand. Text() strips what Raw() read, Lines() splits that, and Contains() looks for one
 * whole line among them, so a later call also sees later output. The destructor restores the old
 * descriptor before it deletes the file.
 */
#include "support/ConsoleCapture.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace qeltest
{
ConsoleCapture::ConsoleCapture()
{
    // Text still buffered belongs to the old output; flushed after the dup2 below, it would land
    // in the capture file.
    std::fflush(stdout);
    std::cout.flush();
    char pattern[] = "/tmp/qel-console-XXXXXX";
    m_CaptureFd = mkstemp(pattern);
    if (m_CaptureFd < 0)
        return;
    m_FilePath = pattern;
    m_SavedStdout = dup(STDOUT_FILENO);
    dup2(m_CaptureFd, STDOUT_FILENO);
}

ConsoleCapture::~ConsoleCapture()
{
    Restore();
    if (!m_FilePath.empty())
        unlink(m_FilePath.c_str());
}

void ConsoleCapture::Restore()
{
    if (m_SavedStdout < 0)
        return;
    std::fflush(stdout);
    std::cout.flush();
    dup2(m_SavedStdout, STDOUT_FILENO);
    close(m_SavedStdout);
    close(m_CaptureFd);
    m_SavedStdout = -1;
}

std::string ConsoleCapture::Raw()
{
    std::fflush(stdout);
    std::cout.flush();
    std::ifstream in(m_FilePath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ConsoleCapture::Text() { return StripColourEscapes(Raw()); }

std::vector<std::string> ConsoleCapture::Lines()
{
    std::vector<std::string> lines;
    std::istringstream in(Text());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool ConsoleCapture::Contains(const std::string& line)
{
    for (const std::string& candidate : Lines())
        if (candidate == line)
            return true;
    return false;
}

void ConsoleCapture::Clear()
{
    std::fflush(stdout);
    std::cout.flush();
    // Truncating leaves the file offset at the old end, so without the seek the next write would
    // put a run of zero bytes before itself.
    if (m_CaptureFd >= 0 && ftruncate(STDOUT_FILENO, 0) == 0)
        lseek(STDOUT_FILENO, 0, SEEK_SET);
}

std::string StripColourEscapes(const std::string& text)
{
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[')
        {
            size_t end = i + 2;
            // The escape ends at its first byte from '@' to '~': in "\x1b[31mred" the scan starts
            // at '3' and stops at 'm', and the loop's ++i goes on to 'r'. An unfinished escape
            // drops the rest of the text.
            while (end < text.size() && !(text[end] >= '@' && text[end] <= '~'))
                ++end;
            i = end;
            continue;
        }
        plain += text[i];
    }
    return plain;
}
} // namespace qeltest
