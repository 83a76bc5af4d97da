/*
 * Parses a loaded file into a document that the resource owns. A failed load leaves that document
 * empty.
 */
#include "CXMLResource.h"

#include <pugixml.hpp>

namespace QEL
{
CXMLResource::CXMLResource(CResourceManager& owner) : IResource(owner) {}

CXMLResource::~CXMLResource() = default;

bool CXMLResource::Load(const std::string& path)
{
    m_Document = std::make_unique<pugi::xml_document>();
    if (!IResource::Load(path))
        return false;
    if (m_Document->load_buffer(GetData(), static_cast<std::size_t>(GetSize())))
        return true;
    // A half-parsed document would hand readers part of a broken file.
    m_Document->reset();
    return false;
}

// Creates an empty document if none was loaded, so readers always get a valid reference and simply
// find no nodes.
pugi::xml_document& CXMLResource::GetDocument()
{
    if (!m_Document)
        m_Document = std::make_unique<pugi::xml_document>();
    return *m_Document;
}
} // namespace QEL
