#pragma once
// The in-game music: a list of sound names of the bank, named by the file that `in_game_music_xml` points to,
// played one at a time in random order, never the track that has just ended twice in a row while there is
// another. The title scene starts and stops it; the game scenes move it on when a track has ended.

#include <cstdint>
#include <string>
#include <vector>

namespace QEL
{
class CConfig;
class CResourceManager;
class CSoundManager;
} // namespace QEL

class CMusicPlaylist
{
  public:
    // The singleton in g_MusicPlaylist, made and initialised on first use over the application's services.
    static CMusicPlaylist& GetInstance();

    CMusicPlaylist(QEL::CResourceManager& resources, QEL::CSoundManager& sounds);
    ~CMusicPlaylist();
    CMusicPlaylist(const CMusicPlaylist&) = delete;
    CMusicPlaylist& operator=(const CMusicPlaylist&) = delete;

    // Empty, stopped, no track current; then the list that `in_game_music_xml` names, when it names one.
    void Init(const QEL::CConfig& config);
    // Appends the `name` of the document element's first child and of its following `object` siblings.
    void Load(const std::string& path);

    // avoid -1 keeps a track that is still playing (or paused); otherwise a random track starts, another than
    // avoid whenever the list has another. An empty list plays nothing and stays as it is.
    void PlayRandom(int32_t avoid);
    // Stops every track that sounds; nothing starts again until the next PlayRandom.
    void StopAll();
    // The game scenes' step: once the current track has ended, a different one follows.
    void Update();

    bool IsPlaying() const { return m_Playing; }
    int32_t GetCurrent() const { return m_Current; }
    int32_t GetCount() const { return m_Count; }
    const std::vector<std::string>& GetTracks() const { return m_Tracks; }

  private:
    bool IsTrackSounding(int32_t index) const;

    QEL::CResourceManager& m_Resources;
    QEL::CSoundManager& m_Sounds;
    int32_t m_Count = 0;
    bool m_Playing = false;
    std::vector<std::string> m_Tracks;
    int32_t m_Current = -1;
};

extern CMusicPlaylist* g_MusicPlaylist;
