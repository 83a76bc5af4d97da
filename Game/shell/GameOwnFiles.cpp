/*
 * Looks up a configuration string with a fallback for an empty result; the overload without a
 * configuration forwards the application's own to the other.
 */
#include "GameOwnFiles.h"

#include "CConfig.h"
#include "CGameApplication.h"

std::string GameOwnString(const QEL::CConfig& config, const std::string& key, const std::string& fallback)
{
    std::string value;
    config.GetString(key, &value);
    return value.empty() ? fallback : value;
}

std::string GameOwnString(const std::string& key, const std::string& fallback)
{
    return g_GameApplication ? GameOwnString(g_GameApplication->GetConfig(), key, fallback) : fallback;
}
