#pragma once
// Output: the atlas page with its descriptor, the loose pictures, the JPEG backgrounds and the contact sheet.

#include "Recipes.h"

#include <filesystem>
#include <string>

namespace artgen
{
bool WriteAll(const RenderedSet& set, const std::filesystem::path& resources, std::string& error);
// Every picture laid out on the first background at the design size, for a person to look at.
bool WriteContactSheet(const RenderedSet& set, const std::filesystem::path& path, std::string& error);
} // namespace artgen
