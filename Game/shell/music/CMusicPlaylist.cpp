/*
 * Plays random tracks from a list of sound names, with m_Current and m_Playing as the state
 * between calls. GetInstance fills the list on first use; PlayRandom draws and starts a track.
 * Update has to be called repeatedly: it notices that the current track has gone quiet and calls
 * PlayRandom with that index as the one to avoid. StopAll clears both marks, after which Update
 * does nothing.
 */
#include "shell/music/CMusicPlaylist.h"

#include "CConfig.h"
#include "CGameApplication.h"
#include "CResourceManager.h"
#include "CSound.h"
#include "CSoundManager.h"
#include "CXMLResource.h"

#include <pugixml.hpp>

#include <cstdlib>

CMusicPlaylist* g_MusicPlaylist = nullptr;

CMusicPlaylist& CMusicPlaylist::GetInstance()
{
    // The first call needs g_GameApplication to be set already, since the services come from it.
    if (!g_MusicPlaylist)
    {
        g_MusicPlaylist =
            new CMusicPlaylist(g_GameApplication->GetResourceManager(), g_GameApplication->GetSoundManager());
        g_MusicPlaylist->Init(g_GameApplication->GetConfig());
    }
    return *g_MusicPlaylist;
}

CMusicPlaylist::CMusicPlaylist(QEL::CResourceManager& resources, QEL::CSoundManager& sounds)
    : m_Resources(resources), m_Sounds(sounds)
{
}

CMusicPlaylist::~CMusicPlaylist()
{
    // A playlist made apart from GetInstance must not clear the singleton's pointer.
    if (g_MusicPlaylist == this)
        g_MusicPlaylist = nullptr;
}

void CMusicPlaylist::Init(const QEL::CConfig& config)
{
    m_Count = 0;
    m_Playing = false;
    m_Tracks.clear();
    m_Current = -1;
    std::string path;
    config.GetString("in_game_music_xml", &path);
    // The file system reads the path through the edition's resources map.
    if (!path.empty())
        Load(path);
}

void CMusicPlaylist::Load(const std::string& path)
{
    auto* file = dynamic_cast<QEL::CXMLResource*>(m_Resources.GetResource(path));
    if (!file)
        return;
    // Steps over comments and text that stand ahead of the first element.
    pugi::xml_node entry = file->GetDocument().document_element().find_child(
        [](const pugi::xml_node& node) { return node.type() == pugi::node_element; });
    for (; entry; entry = entry.next_sibling("object"))
    {
        m_Tracks.push_back(entry.attribute("name").value());
        ++m_Count;
    }
    file->Release();
}

bool CMusicPlaylist::IsTrackSounding(int32_t index) const
{
    // The range test comes first, so -1, which means no track, does not index the list.
    return index >= 0 && index < m_Count && m_Sounds.IsPlaying(m_Tracks[static_cast<size_t>(index)]);
}

void CMusicPlaylist::PlayRandom(int32_t avoid)
{
    if (avoid == -1 && IsTrackSounding(m_Current))
        return;
    // Nothing to draw from: the draw would divide by zero.
    if (m_Count == 0)
        return;
    m_Playing = true;
    int32_t index = std::rand() % m_Count;
    // With one track there is no other to take: it plays again.
    if (avoid != -1 && m_Count > 1)
        while (index == avoid)
            index = std::rand() % m_Count;
    if (QEL::CSound* sound = m_Sounds.FindSound(m_Tracks[static_cast<size_t>(index)]))
        sound->Play();
    // Set even when the bank has no such sound; the next Update finds it silent and draws again.
    m_Current = index;
}

void CMusicPlaylist::StopAll()
{
    m_Current = -1;
    m_Playing = false;
    for (const std::string& name : m_Tracks)
        if (QEL::CSound* sound = m_Sounds.FindSound(name); sound && sound->IsPlaying())
            sound->Stop();
}

void CMusicPlaylist::Update()
{
    if (m_Playing && m_Current != -1 && !IsTrackSounding(m_Current))
        PlayRandom(m_Current);
}
