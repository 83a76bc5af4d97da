#pragma once
// Sets an environment variable for the life of a test and puts the previous value back.

#include <cstdlib>
#include <optional>
#include <string>

namespace windowtest
{
class EnvironmentOverride
{
  public:
    EnvironmentOverride(const char* name, const char* value) : m_Name(name)
    {
        if (const char* previous = std::getenv(name))
            m_Previous = previous;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvironmentOverride()
    {
        if (m_Previous)
            setenv(m_Name.c_str(), m_Previous->c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

  private:
    std::string m_Name;
    std::optional<std::string> m_Previous;
};
} // namespace windowtest
