#pragma once
// Writing a generator's cairo pictures: the folder made first, and a failure said in words for the build's log.

#include <cairo.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace cairofiles
{
inline bool MakeFolder(const std::filesystem::path& file, std::string& error)
{
    std::error_code code;
    std::filesystem::create_directories(file.parent_path(), code);
    if (code)
        error = "cannot make the folder " + file.parent_path().string();
    return !code;
}

inline bool WritePng(cairo_surface_t* surface, const std::filesystem::path& path, std::string& error)
{
    if (!MakeFolder(path, error))
        return false;
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS)
    {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}
} // namespace cairofiles
