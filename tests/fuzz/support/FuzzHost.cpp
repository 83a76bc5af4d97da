#include "support/FuzzHost.h"

#include "CBaseWidget.h"
#include "CResourceManager.h"
#include "CWidgetPool.h"
#include "MathUtils.h"
#include "gfx/RecordingDevice.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace qelfuzz
{
namespace
{
namespace fs = std::filesystem;

std::string g_Scratch;

// Links every file under `from` into `to`, making real folders on the way; a file that is already there (from an
// earlier source) stays.
void LinkTree(const fs::path& from, const fs::path& to)
{
    std::error_code code;
    if (!fs::is_directory(from, code))
        return;
    for (fs::recursive_directory_iterator walk(from, code), end; !code && walk != end; walk.increment(code))
    {
        const fs::path target = to / fs::relative(walk->path(), from, code);
        if (walk->is_directory(code))
            fs::create_directories(target, code);
        else if (!fs::exists(fs::symlink_status(target, code)))
            fs::create_symlink(walk->path(), target, code);
    }
}

// libFuzzer's options that name files or folders.
bool IsPathOption(const std::string& name)
{
    for (const char* option : {"artifact_prefix", "exact_artifact_path", "dict", "features_dir", "data_flow_trace",
                               "merge_control_file", "stop_file", "mutation_graph_file"})
        if (name == option)
            return true;
    return false;
}

std::string Absolute(const std::string& path)
{
    std::error_code code;
    const fs::path made = fs::absolute(path, code);
    if (code)
        return path;
    // A prefix ends in "/" when it names a folder; keep it so.
    std::string text = made.string();
    if (!path.empty() && path.back() == '/' && (text.empty() || text.back() != '/'))
        text += '/';
    return text;
}

void MakePathsAbsolute(int* argc, char*** argv)
{
    if (!argc || !argv || !*argv)
        return;
    // The rewritten arguments live as long as the process, as libFuzzer expects of argv.
    static std::vector<std::string> rewritten;
    rewritten.reserve(size_t(*argc));
    for (int i = 1; i < *argc; ++i)
    {
        const std::string argument = (*argv)[i];
        std::string changed;
        if (argument.empty())
            continue;
        if (argument[0] != '-')
            changed = Absolute(argument);
        else
        {
            const size_t equals = argument.find('=');
            const size_t start = argument.find_first_not_of('-');
            if (equals == std::string::npos || start >= equals ||
                !IsPathOption(argument.substr(start, equals - start)) || equals + 1 == argument.size())
                continue;
            changed = argument.substr(0, equals + 1) + Absolute(argument.substr(equals + 1));
        }
        rewritten.push_back(changed);
        (*argv)[i] = rewritten.back().data();
    }
}

void RemoveScratch()
{
    if (g_Scratch.empty())
        return;
    std::error_code code;
    fs::remove_all(g_Scratch, code);
}
} // namespace

void StartHeadlessProcess(int* argc, char*** argv)
{
    if (g_Scratch.empty())
        MakePathsAbsolute(argc, argv);
    StartHeadlessProcess();
}

void StartHeadlessProcess()
{
    if (!g_Scratch.empty())
        return;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);

    std::string pattern = (fs::temp_directory_path() / "qel-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
    {
        std::perror("qel fuzz: no scratch folder");
        std::abort();
    }
    g_Scratch = pattern;
    std::atexit(RemoveScratch);

    const fs::path home = fs::path(g_Scratch) / "home";
    const fs::path dataHome = home / ".local" / "share";
    const fs::path resources = fs::path(g_Scratch) / "Resources";
    fs::create_directories(dataHome);
    fs::create_directories(resources / "fuzz");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", g_Scratch.c_str(), 1);

    // The shipped data first, then the fixtures' resource folders for what the game ships none of (screens,
    // templates, clips).
    LinkTree(QEL_RESOURCES_DIR, resources);
    for (const char* folder : {"screens", "effects", "imagetext", "controls", "text"})
        LinkTree(fs::path(QEL_FIXTURES_DIR) / folder, resources);
    if (chdir(resources.c_str()) != 0)
    {
        std::perror("qel fuzz: no resources folder");
        std::abort();
    }
}

QEL::CGameApplication& Engine()
{
    // Kept for the whole process: libFuzzer ends it with exit(), and the engine's own order of shut-down is not
    // what is being tested.
    static QEL::CGameApplication* application = [] {
        StartHeadlessProcess();
        QEL::FillSinTable();
        auto* made = new QEL::CGameApplication();
        g_GameApplication = made;
        // No system information step: the resources path stays empty, so files are read from the working
        // directory, the scratch resources folder.
        made->GetResourcesMap().Load(made->GetEditionFile(), made->GetEditionsFolder(), made->GetResourceManager());
        made->GetFileSystem().Init();
        made->GetConfig().Load(made->GetResourcesMap().GetRealPath(made->GetConfigPath()));
        made->GetLocalization().Load(made->GetLocalizationPath());

        const QEL::Vector design(1366.0f, 768.0f, 0.0f);
        made->SetDesignSize(design);
        made->GetSystemInfo().UpdateViewport(design, design, made->GetLogicalSize());
        made->GetRender().CreateDirect3D(std::make_unique<platform::gfx::RecordingGraphicsSystem>(), nullptr);
        made->LoadFallbackTexture();
        made->LoadFonts();
        made->LoadTextureAtlases();
        made->GetSoundManager().SetForegroundCheck([] { return true; });
        made->GetSoundManager().Init();
        made->LoadVideoManager();
        return made;
    }();
    return *application;
}

std::string PutInput(const std::string& name, const uint8_t* data, size_t size)
{
    StartHeadlessProcess();
    const std::string path = "fuzz/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    return path;
}

std::string PutInput(const std::string& name, const std::string& bytes)
{
    return PutInput(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

const std::string& ScratchFolder()
{
    StartHeadlessProcess();
    return g_Scratch;
}

void EndInput()
{
    QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
    if (g_GameApplication)
        g_GameApplication->GetResourceManager().ReleaseUnused();
}
} // namespace qelfuzz

void qelfuzz::StartEngineProcess(int* argc, char*** argv)
{
    StartHeadlessProcess(argc, argv);
    Engine();
}
