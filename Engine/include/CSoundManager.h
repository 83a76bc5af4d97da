#pragma once
// All sound effects and music, played by name on OpenAL: the sound bank ("xml/sounds.xml"), a pool of up to 16
// sources that sounds borrow while they play, one volume per group ("music", "sounds", "ambience") and a focus
// watcher that holds every sound paused while the game window is not in the foreground. With no audio device
// the game runs silent and every call is harmless. The main thread, the loader thread and the focus watcher
// all reach the bank; one lock of the manager serialises them.

#include "SoundSource.h"

#include <AL/alc.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace QEL
{
class CResourceManager;
class CSound;

class CSoundManager
{
  public:
    static constexpr std::size_t kMaxSources = 16;
    static constexpr int kFocusWatchMilliseconds = 33;

    // The cache outlives the manager's sounds; it need not be constructed yet. Without one (a manager that a
    // script makes) no bank loads.
    explicit CSoundManager(CResourceManager* resources = nullptr);
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Opens the default device, fills the source pool and starts the focus watcher. Without a device it says so
    // once on the console and stays silent.
    void Init();
    // The same on a device the caller opened, with its context attributes: a loopback device whose mix a test
    // renders sample by sample. The manager owns the device from here on; null is a machine without sound.
    void Init(ALCdevice* device, const ALCint* contextAttributes);
    // After the main loop: ends and joins the focus watcher, resumes what was paused, frees every sound with
    // its buffers, the pool's sources and the context, then closes the device.
    void Shutdown();

    // Reads a bank through the resource cache; the first entry of a name wins. Sets loaded.
    void LoadFromXML(const std::string& path);
    void Play(const std::string& name);
    void Stop(const std::string& name);
    // False for a name not in the bank; else whether the sound's source is playing or paused.
    bool IsPlaying(const std::string& name);
    // Once per loop iteration: refills the streams and collects the sources of finished sounds.
    void Update();
    // volume 0 to 1 for every sound of the group; ignored until a bank is loaded.
    void SetGroupVolume(float volume, const std::string& group);
    // Held pause around window moves: the focus watcher does not resume what the caller paused.
    void PauseAll();
    void ResumeAll();

    // The first free pool record, now in use; null when every source is lent out or there is no device.
    SoundSource* GetFreeSource();
    void ReleaseSource(uint32_t source);

    // The bank's sound of that name, null when absent. Sounds live until Shutdown.
    CSound* FindSound(const std::string& name);
    // Asked by the focus watcher every 33 ms; while unset the window counts as in the foreground.
    void SetForegroundCheck(std::function<bool()> isForeground);

    bool HasDevice() const;
    bool IsLoaded() const;
    bool IsRunning() const;
    std::size_t GetSourceCount() const;
    CResourceManager* GetResourceManager() { return m_Resources; }
    // Taken by every public operation of the manager and of its sounds.
    std::recursive_mutex& GetMutex() const { return m_Mutex; }

  private:
    void CreateSources();
    void RunFocusWatcher();
    void FollowForeground();
    void PauseSounds();
    void ResumeSounds();

    CResourceManager* m_Resources;
    ALCdevice* m_Device = nullptr;
    ALCcontext* m_Context = nullptr;
    bool m_Running = true;
    bool m_Loaded = false;
    std::map<std::string, std::unique_ptr<CSound>> m_Sounds;
    std::vector<SoundSource> m_Sources;
    std::atomic<bool> m_Stop{false};
    // Set while a caller (not the focus watcher) holds the sounds paused.
    bool m_HeldByCaller = false;
    std::function<bool()> m_IsForeground;
    mutable std::recursive_mutex m_Mutex;
    std::thread m_FocusWatcher;
    std::mutex m_WatcherMutex;
    std::condition_variable m_WatcherWake;
};
} // namespace QEL
