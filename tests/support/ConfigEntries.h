#pragma once
// A configuration entry set by a test as the configuration file sets it (a later entry of the same id and type
// replaces an earlier one).

#include "CConfig.h"

#include <pugixml.hpp>

#include <string>

namespace qeltest
{
inline void SetConfigString(QEL::CConfig& config, const std::string& id, const std::string& value)
{
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("elements").append_child("element");
    element.append_attribute("id") = id.c_str();
    element.append_attribute("type") = "string";
    element.append_attribute("value") = value.c_str();
    config.ParseElements(document.document_element());
}
} // namespace qeltest
