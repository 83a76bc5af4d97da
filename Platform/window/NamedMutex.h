#pragma once
// The single-instance guard: a named mutex (CreateMutexW with a name) and finding the instance that holds it
// (FindWindowW by class, then SetForegroundWindow and ShowWindow SW_RESTORE on its window).
//
// The mutex is an exclusive flock on "<name>.lock" in $XDG_RUNTIME_DIR (else "/tmp", with the user id in the
// file names). Its holder listens on the Unix socket "<name>.socket" beside it; another instance asks it there
// to bring its window back, and the holder's queue then receives WM_APP_RESTOREANDRAISE. Neither descriptor is
// inherited by programs the game starts, so a browser it opened never keeps the name.

#include <pthread.h>

#include <string>

namespace platform::window
{
class NamedMutex
{
  public:
    // CreateMutexW(nullptr, FALSE, name). The name is letters, digits, '_', '-' and '.'.
    explicit NamedMutex(const std::string& name);
    // CloseHandle: gives the name up (the process's end does the same).
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // This object holds the name (and listens for other instances when it could).
    bool IsOwned() const { return m_LockFd >= 0; }
    // GetLastError() == ERROR_ALREADY_EXISTS: another holder has the name.
    bool AlreadyExisted() const { return m_AlreadyExisted; }
    // Why the name could be neither taken nor found taken, or why no one can reach this holder; empty otherwise.
    const std::string& GetErrorMessage() const { return m_Error; }

  private:
    void Listen();
    void ServeListener();
    static void* RunListener(void* self);

    std::string m_SocketPath;
    std::string m_Error;
    int m_LockFd = -1;
    int m_ListenFd = -1;
    int m_WakeFds[2] = {-1, -1};
    bool m_AlreadyExisted = false;
    bool m_ListenerRunning = false;
    pthread_t m_Listener{};
};

// Asks the holder of the named mutex to restore and raise its window; true when it confirmed within the time.
bool ActivateRunningInstance(const std::string& mutexName, int timeoutMilliseconds = 2000);

// The folder of the named mutexes: $XDG_RUNTIME_DIR when it names a folder, else "/tmp".
std::string NamedMutexFolder();
} // namespace platform::window
