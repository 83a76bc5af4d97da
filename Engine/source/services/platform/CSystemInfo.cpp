#include "CSystemInfo.h"

#include "CGameApplication.h"
#include "EngineUtils.h"

#include "window/SystemPaths.h"

#include <filesystem>
#include <vector>

namespace QEL
{
namespace
{
// Until the window layer installs its desktop query.
Vector DefaultScreenSize() { return {1366.0f, 768.0f, 0.0f}; }

bool PathExists(const std::string& path)
{
    if (g_GameApplication)
        return g_GameApplication->GetFileSystem().IsPathExists(Utf8ToWide(path));
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}
} // namespace

CSystemInfo::CSystemInfo() : m_ScreenSizeQuery(DefaultScreenSize) {}

void CSystemInfo::SetScreenSizeQuery(ScreenSizeQuery query)
{
    m_ScreenSizeQuery = query ? std::move(query) : ScreenSizeQuery(DefaultScreenSize);
}

std::string CSystemInfo::FindResourcesPath(const std::string& executableFolder, bool developmentFirst,
                                           const std::string& programName)
{
    std::vector<std::string> candidates{executableFolder + "/Resources/"};
    if (!programName.empty())
    {
        // Normalised, so that messages name the data folder itself; the executable's path holds no links.
        const std::filesystem::path installed =
            std::filesystem::path(executableFolder + "/../share/" + programName + "/Resources/").lexically_normal();
        candidates.push_back(installed.string());
    }
    const std::string development = executableFolder + "/../../Resources/";
    if (developmentFirst)
        candidates.insert(candidates.begin(), development);
    else
        candidates.push_back(development);
    for (const std::string& candidate : candidates)
        if (PathExists(candidate))
            return candidate;
    return candidates.back();
}

void CSystemInfo::Init()
{
    m_Locale.clear();
    m_ResourcesPath.clear();
    const std::filesystem::path executable(platform::window::GetModuleFileName());
    // Without a readable executable path, look beside the working directory rather than at the root.
    const std::filesystem::path parent = executable.parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    m_ResourcesPath = Utf8ToWide(
        FindResourcesPath(folder, platform::window::IsDebuggerPresent(), executable.filename().string()));
    m_WindowSize = m_ScreenSizeQuery();
}

std::string CSystemInfo::GetResourcesPathUtf8() const { return WideToUtf8(m_ResourcesPath); }

void CSystemInfo::UpdateViewport(const Vector& windowSize, Vector& logicalSize)
{
    const Vector designSize = g_GameApplication ? g_GameApplication->GetDesignSize() : logicalSize;
    UpdateViewport(windowSize, designSize, logicalSize);
}

void CSystemInfo::UpdateViewport(const Vector& windowSize, const Vector& designSize, Vector& logicalSize)
{
    const Vector design = designSize;
    logicalSize = design;
    // A window without area (minimised) or an unset design would give infinite scales; keep the last sizes.
    if (!(windowSize.x > 0.0f && windowSize.y > 0.0f && design.x > 0.0f && design.y > 0.0f))
        return;
    m_WindowSize = windowSize;

    const float scale = windowSize.y / design.y;
    m_ViewScale = Vector(scale, scale, 0.0f);
    m_ScaledDesignSize = Vector(scale * design.x, scale * design.y, 0.0f);
    m_VisibleSize = Vector(windowSize.x / m_ViewScale.x, windowSize.y / m_ViewScale.y, 0.0f);
    if (m_VisibleSize.y > design.y)
        m_VisibleSize.y = design.y;

    if (windowSize.x / windowSize.y == 1.25f)
    {
        // 5:4 windows stretch the design to the window.
        m_ViewScale = Vector(windowSize.x / design.x, windowSize.y / design.y, 0.0f);
        m_ScaledDesignSize = Vector(design.x * m_ViewScale.x, design.y * m_ViewScale.y, 0.0f);
        m_VisibleSize = Vector(m_ScaledDesignSize.x / m_ViewScale.x, m_ScaledDesignSize.y / m_ViewScale.y, 0.0f);
    }
    else if (m_VisibleSize.x + 1.0f < design.x)
    {
        // A window narrower than the design (16:10, 4:3) would cut the controls at its sides: scale by width
        // and show the whole design with bands above and below. Less than a unit short (1920 x 1080) is 16:9.
        const float widthScale = windowSize.x / design.x;
        m_ViewScale = Vector(widthScale, widthScale, 0.0f);
        m_ScaledDesignSize = Vector(design.x * m_ViewScale.x, design.y * m_ViewScale.y, 0.0f);
        m_VisibleSize = Vector(m_ScaledDesignSize.x / m_ViewScale.x, m_ScaledDesignSize.y / m_ViewScale.y, 0.0f);
    }

    m_OffsetX = (m_ScaledDesignSize.x - windowSize.x) * 0.5f;
    m_OffsetY = (m_ScaledDesignSize.y - windowSize.y) * 0.5f;
}

std::string CSystemInfo::GetLocale()
{
    if (m_Locale.empty() && g_GameApplication)
        g_GameApplication->GetConfig().GetString("locale", &m_Locale);
    return m_Locale;
}
} // namespace QEL
