/*
 * Keeps one holder per name with an exclusive file lock, and lets a later instance ask that holder
 * to come forward. The constructor takes the lock, then Listen binds a Unix socket beside it and
 * starts a thread that waits on the socket and a wake pipe together. A request read there becomes
 * a posted window message and a short answer; ActivateRunningInstance is the client end of that
 * exchange. The lock is taken before the socket path is touched and released after the path is
 * removed, so a holder never unlinks another's socket.
 */
#include "window/NamedMutex.h"

#include "window/MessageQueue.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace platform::window
{
namespace
{
// Both ends compare the whole line, newline included. The senders pass sizeof - 1, so "RAISE\n"
// travels as 6 bytes without its terminating zero.
constexpr char RaiseRequest[] = "RAISE\n";
constexpr char RaiseAnswer[] = "OK\n";
// The listener serves one connection at a time, so this bounds how long a silent client keeps the
// others, and the destructor's join, waiting.
constexpr int RequestReadTimeoutMilliseconds = 1000;

// The name becomes part of a file name: without '/' it cannot leave the folder. The ranges are
// spelled out so that the locale has no say.
bool IsValidName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char character : name)
    {
        const bool allowed = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
                             (character >= '0' && character <= '9') || character == '_' || character == '-' ||
                             character == '.';
        if (!allowed)
            return false;
    }
    return true;
}

// In the shared /tmp the user id keeps each user's instances apart.
std::string BasePath(const std::string& name)
{
    const std::string folder = NamedMutexFolder();
    // The name "game" for user 1000 gives "/tmp/game-1000"; the callers append ".lock" and
    // ".socket".
    if (folder == "/tmp")
        return folder + "/" + name + "-" + std::to_string(getuid());
    return folder + "/" + name;
}

bool FillSocketAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // An equal size is refused too, because the copy below includes the terminating zero.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string ErrorText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool WriteAll(int fd, const char* text, std::size_t size)
{
    while (size > 0)
    {
        // MSG_NOSIGNAL turns a peer that has closed into an error return; a plain send would raise
        // SIGPIPE, which by default ends the process. A send may also take only part of the text,
        // hence the loop.
        const ssize_t written = send(fd, text, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Reads until a line ends, the buffer is full, the peer closes or the time is up.
std::string ReadLine(int fd, int timeoutMilliseconds)
{
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    // The size is tested before each read of up to 32 bytes, so the result can reach 63. Text cut
    // short by the timeout is returned as it is, and the callers' exact comparison rejects it.
    while (text.size() < 32 && text.find('\n') == std::string::npos)
    {
        // The remaining time is worked out anew each round, so a peer that sends byte by byte
        // cannot stretch the total wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd waiting{fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[32];
        const ssize_t received = recv(fd, buffer, sizeof buffer, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(received));
    }
    return text;
}

// The kernel supplies these credentials, not the peer's own text. A failed query counts as another
// user.
bool IsSameUser(int connection)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == geteuid();
}
} // namespace

// Holder and asker must both arrive at the same folder, since the lock and socket paths are built
// from it. A relative path would depend on the working directory, so it is passed over.
std::string NamedMutexFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info{};
    if (runtime && runtime[0] == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode))
        return runtime;
    return "/tmp";
}

NamedMutex::NamedMutex(const std::string& name)
{
    if (!IsValidName(name))
    {
        m_Error = "the mutex name may hold only letters, digits, '_', '-' and '.'";
        return;
    }
    const std::string base = BasePath(name);
    const std::string lockPath = base + ".lock";
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
    {
        m_Error = ErrorText(("the mutex file " + lockPath + " did not open").c_str());
        return;
    }
    // LOCK_NB answers at once. A lock held elsewhere is an expected result: it sets
    // m_AlreadyExisted and leaves m_Error empty.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        if (errno == EWOULDBLOCK)
            m_AlreadyExisted = true;
        else
            m_Error = ErrorText("the mutex file did not lock");
        close(fd);
        return;
    }
    // From here the name is owned, even if Listen then fails and fills m_Error.
    m_LockFd = fd;
    m_SocketPath = base + ".socket";
    Listen();
}

NamedMutex::~NamedMutex()
{
    // The byte in the pipe ends the thread's endless poll. The join has to come before the
    // descriptors are closed, because the thread still uses them until it returns.
    if (m_ListenerRunning)
    {
        const char wake = 1;
        while (write(m_WakeFds[1], &wake, 1) < 0 && errno == EINTR)
        {
        }
        pthread_join(m_Listener, nullptr);
    }
    for (int& fd : m_WakeFds)
        if (fd >= 0)
            close(fd);
    if (m_ListenFd >= 0)
    {
        close(m_ListenFd);
        // Still holding the lock, so the socket removed is ours and not a later holder's.
        unlink(m_SocketPath.c_str());
    }
    // Closing the descriptor releases the lock. The lock file itself stays: removing it would let
    // two instances lock different files under one name.
    if (m_LockFd >= 0)
        close(m_LockFd);
}

void NamedMutex::Listen()
{
    sockaddr_un address;
    if (!FillSocketAddress(m_SocketPath, address))
    {
        m_Error = "the socket path is too long: " + m_SocketPath;
        return;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        m_Error = ErrorText("the socket was not made");
        return;
    }
    // A socket left by a holder that died is stale: the lock says no one else listens there.
    unlink(m_SocketPath.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0)
    {
        m_Error = ErrorText("the socket did not listen");
        close(fd);
        return;
    }
    chmod(m_SocketPath.c_str(), 0600);
    if (pipe2(m_WakeFds, O_CLOEXEC) != 0)
    {
        m_Error = ErrorText("the listener's wake pipe was not made");
        close(fd);
        unlink(m_SocketPath.c_str());
        return;
    }
    // Set only once socket and pipe both exist, so the destructor unlinks the path only after a
    // complete setup, and before the thread starts, which reads it.
    m_ListenFd = fd;
    const int started = pthread_create(&m_Listener, nullptr, &NamedMutex::RunListener, this);
    if (started != 0)
        m_Error = std::string("the listener did not start: ") + std::strerror(started);
    m_ListenerRunning = started == 0;
}

void* NamedMutex::RunListener(void* self)
{
    static_cast<NamedMutex*>(self)->ServeListener();
    return nullptr;
}

void NamedMutex::ServeListener()
{
    for (;;)
    {
        pollfd waiting[2] = {{m_ListenFd, POLLIN, 0}, {m_WakeFds[0], POLLIN, 0}};
        const int ready = poll(waiting, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // The wake pipe is looked at before the socket, so shutting down wins over a connection
        // that is waiting.
        if (ready < 0 || (waiting[1].revents & (POLLIN | POLLHUP | POLLERR)))
            return;
        if (!(waiting[0].revents & POLLIN))
            continue;
        const int connection = accept4(m_ListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        if (IsSameUser(connection) && ReadLine(connection, RequestReadTimeoutMilliseconds) == RaiseRequest)
        {
            // Posted before the answer is sent, so a confirmation means that the request is
            // queued, not that the window is already up.
            PostMessage(nullptr, WM_APP_RESTOREANDRAISE, 0, 0);
            WriteAll(connection, RaiseAnswer, sizeof RaiseAnswer - 1);
        }
        close(connection);
    }
}

bool ActivateRunningInstance(const std::string& mutexName, int timeoutMilliseconds)
{
    if (!IsValidName(mutexName))
        return false;
    sockaddr_un address;
    if (!FillSocketAddress(BasePath(mutexName) + ".socket", address))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    // The holder may have taken the lock a moment before it listens.
    for (;;)
    {
        // Each attempt gets a fresh socket, as the state of one whose connect failed is not
        // dependable.
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            const bool asked = WriteAll(fd, RaiseRequest, sizeof RaiseRequest - 1);
            // ReadLine reads nothing when given 0 ms, so a connection made right at the deadline
            // still gets 1 ms for its answer.
            const bool confirmed = asked && ReadLine(fd, left.count() > 0 ? static_cast<int>(left.count()) : 1) == RaiseAnswer;
            close(fd);
            return confirmed;
        }
        close(fd);
        // Tested after the attempt, so even a timeout of 0 tries once.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        usleep(50 * 1000);
    }
}
} // namespace platform::window
