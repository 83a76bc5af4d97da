#pragma once
// The games' desktop icons: one recipe, with the shared palette, written as a freedesktop icon theme's files.

#include <filesystem>
#include <string>

namespace artgen
{
// The sizes of the PNG icons beside the scalable one: the menus' and docks' usual ones.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Writes <theme>/scalable/apps/<name>.svg (the recipe with its colours put in) and
// <theme>/<n>x<n>/apps/<name>.png for every size, each drawn from the vector shapes at that size.
bool WriteIconTheme(const std::filesystem::path& recipe, const std::filesystem::path& palette,
                    const std::string& name, const std::filesystem::path& theme, std::string& error);
} // namespace artgen
