/*
 * Reads the XML recipe in two passes, first the named character sets and then the fonts that refer
 * to them, so a set may stand after a font that uses it. Attribute texts go through small strict
 * parsers, and the first bad entry ends the load with a message. Fonts are appended to the
 * caller's recipe as they are accepted, so after a failure it may already hold some of them.
 */
#include "Recipe.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <pugixml.hpp>

namespace fontgen
{
namespace
{
// Accepts decimal or 0x hexadecimal, so 65 and 0x41 give the same value, which is written only on
// success. The limit of 0xFFFF applies to ranges alone; higher characters can come in through a
// chars element.
bool ParseCodePoint(const char* text, char32_t& value)
{
    std::string_view view(text);
    int base = 10;
    if (view.starts_with("0x") || view.starts_with("0X"))
    {
        view.remove_prefix(2);
        base = 16;
    }
    unsigned long parsed = 0;
    auto [end, status] = std::from_chars(view.data(), view.data() + view.size(), parsed, base);
    // The end check refuses trailing text such as 41z, which from_chars would otherwise accept up
    // to the z.
    if (status != std::errc() || end != view.data() + view.size() || view.empty() || parsed > 0xFFFF)
        return false;
    value = static_cast<char32_t>(parsed);
    return true;
}

bool ParseColor(const char* text, RgbColor& color)
{
    std::string_view view(text);
    if (view.size() != 7 || view[0] != '#')
        return false;
    unsigned value = 0;
    // Stops at the first character that is not a hexadecimal digit, so #12345G ends early and is
    // refused.
    auto [end, status] = std::from_chars(view.data() + 1, view.data() + 7, value, 16);
    if (status != std::errc() || end != view.data() + 7)
        return false;
    // #FF8000 gives 1.0, about 0.502 and 0.0.
    color.r = ((value >> 16) & 0xFF) / 255.0f;
    color.g = ((value >> 8) & 0xFF) / 255.0f;
    color.b = (value & 0xFF) / 255.0f;
    return true;
}

bool LoadCharset(const pugi::xml_node& node, std::vector<char32_t>& characters, std::string& error)
{
    for (pugi::xml_node range : node.children("range"))
    {
        char32_t first = 0, last = 0;
        // A missing attribute reads as an empty text, which does not parse, so both ends are
        // required.
        if (!ParseCodePoint(range.attribute("first").value(), first) ||
            !ParseCodePoint(range.attribute("last").value(), last) || last < first)
        {
            error = std::string("bad range in charset ") + node.attribute("name").value();
            return false;
        }
        // Both ends are included. Overlaps with other ranges or chars do no harm, as LoadRecipe
        // removes duplicates for each font.
        for (char32_t code = first; code <= last; ++code)
            characters.push_back(code);
    }
    for (pugi::xml_node chars : node.children("chars"))
    {
        std::vector<char32_t> decoded = DecodeUtf8(chars.attribute("text").value());
        characters.insert(characters.end(), decoded.begin(), decoded.end());
    }
    return true;
}
} // namespace

std::vector<char32_t> DecodeUtf8(const std::string& text)
{
    std::vector<char32_t> result;
    for (size_t i = 0; i < text.size();)
    {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The leading bits give the sequence length; 0 marks a byte that cannot start one, such as
        // a stray continuation byte.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
        {
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F and 0x07 for lengths 2, 3
        // and 4. For the bytes C3 A9 the lead gives 3, and (3 << 6) | 0x29 is 0xE9.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k)
        {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (valid)
            result.push_back(code);
        // After a broken sequence only one byte is skipped, so a good character right behind a bad
        // lead byte is still found.
        i += valid ? length : 1;
    }
    return result;
}

bool LoadRecipe(const std::string& path, Recipe& recipe, std::string& error)
{
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_file(path.c_str());
    if (!parsed)
    {
        error = "cannot read recipe " + path + ": " + parsed.description();
        return false;
    }
    pugi::xml_node root = document.document_element();

    std::map<std::string, std::vector<char32_t>> charsets;
    for (pugi::xml_node node : root.children("charset"))
    {
        // Sets with the same name share one entry, so their characters add up.
        std::vector<char32_t>& characters = charsets[node.attribute("name").value()];
        if (!LoadCharset(node, characters, error))
            return false;
    }

    for (pugi::xml_node node : root.children("font"))
    {
        FontRecipe font;
        font.name = node.attribute("name").value();
        font.facePath = node.attribute("face").value();
        font.facePackage = node.attribute("package").value();
        font.pixelSize = node.attribute("size").as_int(20);
        font.outlineWidth = node.attribute("outline").as_float(0.0f);
        font.shadowX = node.attribute("shadow_x").as_int(0);
        font.shadowY = node.attribute("shadow_y").as_int(0);
        font.shadowOpacity = node.attribute("shadow_opacity").as_float(0.0f);
        if (font.name.empty() || font.facePath.empty() || font.pixelSize < 4 || font.pixelSize > 200)
        {
            error = "font entry needs name, face and a size from 4 to 200";
            return false;
        }
        // An absent colour keeps its default of black, while one that is present but malformed is
        // an error.
        if ((node.attribute("outline_color") &&
             !ParseColor(node.attribute("outline_color").value(), font.outlineColor)) ||
            (node.attribute("shadow_color") && !ParseColor(node.attribute("shadow_color").value(), font.shadowColor)))
        {
            error = "font " + font.name + ": colours are written #RRGGBB";
            return false;
        }
        // Inside a font, a charset element only names a set; the characters are defined by those
        // directly under the root.
        for (pugi::xml_node use : node.children("charset"))
        {
            auto found = charsets.find(use.attribute("name").value());
            if (found == charsets.end())
            {
                error = "font " + font.name + " names unknown charset " + use.attribute("name").value();
                return false;
            }
            font.characters.insert(font.characters.end(), found->second.begin(), found->second.end());
        }
        // Sorting comes first because unique removes only neighbouring duplicates. The rasteriser
        // keeps this order, which makes the glyph order independent of how the sets are listed.
        std::sort(font.characters.begin(), font.characters.end());
        font.characters.erase(std::unique(font.characters.begin(), font.characters.end()), font.characters.end());
        recipe.fonts.push_back(std::move(font));
    }
    if (recipe.fonts.empty())
    {
        error = "recipe " + path + " lists no font";
        return false;
    }
    return true;
}
} // namespace fontgen
