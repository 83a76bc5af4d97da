#pragma once
// An XML file parsed once while anybody holds it. A missing or broken file leaves an empty document, so
// readers that walk it find no elements.

#include "IResource.h"

#include <memory>

namespace pugi
{
class xml_document;
}

namespace QEL
{
class CXMLResource : public IResource
{
  public:
    explicit CXMLResource(CResourceManager& owner);
    ~CXMLResource() override;

    bool Load(const std::string& path) override;

    pugi::xml_document& GetDocument();

  private:
    std::unique_ptr<pugi::xml_document> m_Document;
};
} // namespace QEL
