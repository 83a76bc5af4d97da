/*
 * Owns the OpenAL device, its context and a pool of sources, and keeps the bank of named sounds
 * that play through them. Init opens the device, fills the pool and starts a watcher thread;
 * LoadFromXML then fills the bank that Update, volume changes and name lookups work on. The
 * watcher pauses the bank while the window is in the background and resumes it afterwards, unless
 * the caller asked for the pause. A recursive mutex guards the shared state, and a second one
 * serves the watcher's sleep and stop signal.
 */
#include "CSoundManager.h"

#include "CResourceManager.h"
#include "CSound.h"
#include "CXMLResource.h"
#include "ConsoleOutput.h"

#include <AL/al.h>
#include <pugixml.hpp>

#include <chrono>

namespace QEL
{
namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;
}

CSoundManager::CSoundManager(CResourceManager* resources) : m_Resources(resources) {}

CSoundManager::~CSoundManager() { Shutdown(); }

void CSoundManager::Init()
{
    Lock lock(m_Mutex);
    // Returns before a second device is opened. The mutex is recursive, so the overload below can
    // take it again.
    if (m_Device)
        return;
    Init(alcOpenDevice(nullptr), nullptr);
}

void CSoundManager::Init(ALCdevice* device, const ALCint* contextAttributes)
{
    Lock lock(m_Mutex);
    // This call takes over the passed device, so when one is already in use the new one is closed
    // here instead of leaking.
    if (m_Device)
    {
        if (device)
            alcCloseDevice(device);
        return;
    }
    m_Device = device;
    if (!m_Device)
    {
        ConsoleLog("Default sound device not present");
        return;
    }
    m_Context = alcCreateContext(m_Device, contextAttributes);
    if (!m_Context || !alcMakeContextCurrent(m_Context))
    {
        ConsoleLog("Default sound device not present");
        // The context goes before its device, because OpenAL refuses to close a device that still
        // has contexts. Both pointers end up null, so a later Init can try again.
        if (m_Context)
            alcDestroyContext(m_Context);
        alcCloseDevice(m_Device);
        m_Context = nullptr;
        m_Device = nullptr;
        return;
    }
    const ALfloat origin[] = {0.0f, 0.0f, 0.0f};
    const ALfloat orientation[] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_POSITION, origin);
    alListenerfv(AL_VELOCITY, origin);
    alListenerfv(AL_ORIENTATION, orientation);
    CreateSources();
    ConsoleLog("Sound Buffers count: " + std::to_string(m_Sources.size()));
    // Cleared before the thread starts: after an earlier Shutdown the flag is still set, and the
    // watcher would leave at its first wait.
    m_Stop = false;
    m_FocusWatcher = std::thread(&CSoundManager::RunFocusWatcher, this);
}

void CSoundManager::CreateSources()
{
    // Clears any older error, so that the check in the loop sees only what alGenSources reports.
    alGetError();
    while (m_Sources.size() < kMaxSources)
    {
        ALuint source = 0;
        alGenSources(1, &source);
        // Devices limit how many sources they give. The first refusal ends the loop and the pool
        // keeps what it has, which may be nothing.
        if (alGetError() != AL_NO_ERROR)
            break;
        m_Sources.push_back(SoundSource{source, true});
    }
}

void CSoundManager::Shutdown()
{
    // The watcher must be gone before the bank it walks is emptied.
    {
        // The flag changes under the watcher's mutex, so the wake-up cannot fall between its check
        // of the flag and its sleep.
        std::lock_guard<std::mutex> wake(m_WatcherMutex);
        m_Stop = true;
    }
    m_WatcherWake.notify_all();
    // Joined before m_Mutex is taken: FollowForeground needs that mutex, so holding it here would
    // deadlock.
    if (m_FocusWatcher.joinable())
        m_FocusWatcher.join();

    Lock lock(m_Mutex);
    // Also resets the pause flags, so that a later Init starts out running.
    ResumeAll();
    m_Sounds.clear();
    m_Loaded = false;
    for (SoundSource& record : m_Sources)
        alDeleteSources(1, &record.source);
    m_Sources.clear();
    if (m_Context)
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_Context);
        m_Context = nullptr;
    }
    if (m_Device)
    {
        alcCloseDevice(m_Device);
        m_Device = nullptr;
    }
}

void CSoundManager::LoadFromXML(const std::string& path)
{
    IResource* resource = m_Resources ? m_Resources->GetResource(path) : nullptr;
    if (resource)
    {
        pugi::xml_node bank = static_cast<CXMLResource*>(resource)->GetDocument().document_element();
        for (pugi::xml_node entry = bank.child("sound"); entry; entry = entry.next_sibling("sound"))
        {
            const std::string name = entry.attribute("name").as_string();
            {
                Lock lock(m_Mutex);
                // The first sound under a name wins; a repeated name is skipped before its file is
                // decoded.
                if (m_Sounds.count(name) != 0)
                    continue;
            }
            // Decoding happens outside the lock, so the main thread keeps playing while a bank loads.
            auto sound = std::make_unique<CSound>(*this);
            sound->Load(entry.attribute("path").as_string(), entry.attribute("looped").as_bool(false),
                        entry.attribute("streamed").as_bool(false), entry.attribute("volume").as_float(1.0f));
            sound->SetGroup(entry.attribute("group").as_string());
            Lock lock(m_Mutex);
            // The lock was open during decoding, so another load may have added the name
            // meanwhile. emplace then keeps the existing sound and the new one is dropped.
            m_Sounds.emplace(name, std::move(sound));
        }
        resource->Release();
    }
    Lock lock(m_Mutex);
    // Set even when no resource came back: it means loading is over, not that sounds exist. Update
    // and SetGroupVolume do nothing before that.
    m_Loaded = true;
}

void CSoundManager::Play(const std::string& name)
{
    Lock lock(m_Mutex);
    if (CSound* sound = FindSound(name))
        sound->Play();
}

void CSoundManager::Stop(const std::string& name)
{
    Lock lock(m_Mutex);
    if (CSound* sound = FindSound(name))
        sound->Stop();
}

bool CSoundManager::IsPlaying(const std::string& name)
{
    Lock lock(m_Mutex);
    CSound* sound = FindSound(name);
    return sound && sound->IsPlaying();
}

void CSoundManager::Update()
{
    Lock lock(m_Mutex);
    if (!m_Loaded)
        return;
    for (auto& entry : m_Sounds)
        entry.second->UpdateStream();
}

void CSoundManager::SetGroupVolume(float volume, const std::string& group)
{
    Lock lock(m_Mutex);
    if (!m_Loaded)
        return;
    for (auto& entry : m_Sounds)
        if (entry.second->m_Group == group)
            entry.second->SetGroupVolume(volume);
}

void CSoundManager::PauseAll()
{
    Lock lock(m_Mutex);
    // Remembers that the caller wants silence. If the window then loses and regains the
    // foreground, FollowForeground sees this flag and leaves the sounds paused.
    m_HeldByCaller = true;
    PauseSounds();
}

void CSoundManager::ResumeAll()
{
    Lock lock(m_Mutex);
    m_HeldByCaller = false;
    ResumeSounds();
}

// Takes no lock itself; PauseAll and FollowForeground call it with m_Mutex held. It leaves
// m_HeldByCaller alone, so a pause by the watcher can be undone by the watcher.
void CSoundManager::PauseSounds()
{
    for (auto& entry : m_Sounds)
        entry.second->Pause();
    m_Running = false;
}

void CSoundManager::ResumeSounds()
{
    for (auto& entry : m_Sounds)
        entry.second->Resume();
    m_Running = true;
}

// Marks the source as taken under the lock, so two callers cannot get the same one, and returns
// null when none is free. The pointer leads into m_Sources and is valid only until Shutdown clears
// it; the source goes back through ReleaseSource.
SoundSource* CSoundManager::GetFreeSource()
{
    Lock lock(m_Mutex);
    for (SoundSource& record : m_Sources)
        if (record.free)
        {
            record.free = false;
            return &record;
        }
    return nullptr;
}

void CSoundManager::ReleaseSource(uint32_t source)
{
    Lock lock(m_Mutex);
    for (SoundSource& record : m_Sources)
        if (record.source == source)
            record.free = true;
}

// The bank keeps ownership. Callers that use the pointer hold m_Mutex around both lookup and use,
// as Play does.
CSound* CSoundManager::FindSound(const std::string& name)
{
    Lock lock(m_Mutex);
    const auto found = m_Sounds.find(name);
    return found == m_Sounds.end() ? nullptr : found->second.get();
}

void CSoundManager::SetForegroundCheck(std::function<bool()> isForeground)
{
    Lock lock(m_Mutex);
    m_IsForeground = std::move(isForeground);
}

void CSoundManager::RunFocusWatcher()
{
    std::unique_lock<std::mutex> wake(m_WatcherMutex);
    while (!m_WatcherWake.wait_for(wake, std::chrono::milliseconds(kFocusWatchMilliseconds),
                                   [this] { return m_Stop.load(); }))
    {
        // Unlocked during the check, so Shutdown can set the stop flag without waiting for the
        // window's answer.
        wake.unlock();
        FollowForeground();
        wake.lock();
    }
}

void CSoundManager::FollowForeground()
{
    // Copied under the lock, so SetForegroundCheck can replace the original during the call. With
    // no check set, the window counts as being in the foreground.
    std::function<bool()> isForeground;
    {
        Lock lock(m_Mutex);
        isForeground = m_IsForeground;
    }
    // The window is asked without the lock, so a slow answer never holds up the main thread's sounds.
    const bool foreground = isForeground ? isForeground() : true;
    Lock lock(m_Mutex);
    // Shutdown may have begun while the window was being asked.
    if (m_Stop)
        return;
    if (m_Running && !foreground)
        PauseSounds();
    else if (!m_Running && foreground && !m_HeldByCaller)
        ResumeSounds();
}

bool CSoundManager::HasDevice() const
{
    Lock lock(m_Mutex);
    return m_Context != nullptr;
}

bool CSoundManager::IsLoaded() const
{
    Lock lock(m_Mutex);
    return m_Loaded;
}

bool CSoundManager::IsRunning() const
{
    Lock lock(m_Mutex);
    return m_Running;
}

std::size_t CSoundManager::GetSourceCount() const
{
    Lock lock(m_Mutex);
    return m_Sources.size();
}
} // namespace QEL
