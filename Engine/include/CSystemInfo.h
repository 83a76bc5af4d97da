#pragma once
// Where the data lives (the resources folder), how large the window is, and how the design size maps onto
// it: view scale, scaled design size, visible size and letterbox offsets. Also caches the locale override.

#include "Vector.h"

#include <functional>
#include <string>

namespace QEL
{
class CSystemInfo
{
  public:
    // The desktop size in pixels; the window layer installs the real query.
    using ScreenSizeQuery = std::function<Vector()>;

    CSystemInfo();

    // Finds the resources folder of the running executable and takes the screen size as the window size.
    void Init();

    // Recomputes every size from the window size and the design size, and writes the design size into
    // logicalSize. The first form takes the design size of g_GameApplication.
    void UpdateViewport(const Vector& windowSize, Vector& logicalSize);
    void UpdateViewport(const Vector& windowSize, const Vector& designSize, Vector& logicalSize);

    // The visible part of the design area, in design units.
    Vector GetScreenSize() const { return m_VisibleSize; }
    Vector GetScaledDesignSize() const { return m_ScaledDesignSize; }
    Vector GetViewScale() const { return m_ViewScale; }
    Vector GetWindowSize() const { return m_WindowSize; }
    float GetOffsetX() const { return m_OffsetX; }
    float GetOffsetY() const { return m_OffsetY; }

    // Ends in "/".
    std::wstring GetResourcesPath() const { return m_ResourcesPath; }
    std::string GetResourcesPathUtf8() const;
    // In place of the folder Init found (tests load a damaged copy); must end in "/".
    void SetResourcesPath(const std::wstring& path) { m_ResourcesPath = path; }

    // The configuration's `locale`, read on first need (and again while it is absent).
    std::string GetLocale();

    void SetScreenSizeQuery(ScreenSizeQuery query);

    // The resources folder for an executable folder: "<folder>/Resources/" when it exists, else, given the
    // program's file name, the installed data "<folder>/../share/<program>/Resources/" (the program in
    // PREFIX/bin), else the development tree's "<folder>/../../Resources/"; developmentFirst tries the
    // development tree first. When none exists, the last one tried is the answer.
    static std::string FindResourcesPath(const std::string& executableFolder, bool developmentFirst,
                                         const std::string& programName = {});

  private:
    Vector m_WindowSize;
    Vector m_ViewScale;
    Vector m_ScaledDesignSize;
    Vector m_VisibleSize;
    float m_OffsetX = 0.0f;
    float m_OffsetY = 0.0f;
    std::wstring m_ResourcesPath;
    std::string m_Locale;
    ScreenSizeQuery m_ScreenSizeQuery;
};
} // namespace QEL
