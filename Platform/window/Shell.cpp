/*
 * Checks a web link and passes it to the desktop's opener as a program argument, so no shell
 * interprets its characters. A short-lived detached thread then waits for the opener's end, which
 * lets the caller go on at once.
 */
#include "window/Shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <strings.h>
#include <pthread.h>

extern char** environ;

namespace platform::window
{
namespace
{
bool StartsWithIgnoringCase(const std::string& text, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    return text.size() > length && strncasecmp(text.c_str(), prefix, length) == 0;
}

// The process id travels inside the pointer value itself, so there is no memory to own or free
// between the threads.
void* ReapChild(void* child)
{
    int status = 0;
    while (waitpid(static_cast<pid_t>(reinterpret_cast<std::intptr_t>(child)), &status, 0) < 0 && errno == EINTR)
    {
    }
    return nullptr;
}

void Fail(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
}
} // namespace

bool IsOpenableLink(const std::string& link)
{
    if (!StartsWithIgnoringCase(link, "http://") && !StartsWithIgnoringCase(link, "https://"))
        return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and mistaken for control
    // characters.
    for (unsigned char character : link)
        if (character < 0x20 || character == 0x7F)
            return false;
    return true;
}

bool ShellOpenLink(const std::string& link, std::string* error)
{
    if (!IsOpenableLink(link))
    {
        Fail(error, "only http:// and https:// links are opened");
        return false;
    }
    std::string program = "xdg-open";
    // The argument array takes non-const pointers, so the link is copied into a writable string
    // that lives through the spawn call.
    std::string argument = link;
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int result = posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ);
    if (result != 0)
    {
        Fail(error, std::string("xdg-open did not start: ") + std::strerror(result));
        return false;
    }
    // Reaped in the background, so that an opener that outlives the call leaves no zombie behind. Should no
    // thread start, the opener still runs; it is reaped when the game ends.
    pthread_t reaper{};
    if (pthread_create(&reaper, nullptr, &ReapChild, reinterpret_cast<void*>(static_cast<std::intptr_t>(child))) == 0)
        pthread_detach(reaper);
    return true;
}
} // namespace platform::window
