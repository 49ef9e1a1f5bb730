#pragma once

#include "support/TestFiles.h"

#include <memory>
#include <string>
#include <vector>

// VersionServerEnvironment points the version check at a server given as host:port
// and clears every proxy setting, so requests go straight to the loopback server.
class VersionServerEnvironment {
public:
    explicit VersionServerEnvironment(const char* server)
    {
        for (const char* proxy : {"http_proxy", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
            m_variables.push_back(std::make_unique<ScopedEnvironment>(proxy, nullptr));
        m_variables.push_back(std::make_unique<ScopedEnvironment>("VANTOREL_VERSION_SERVER", server));
    }

private:
    std::vector<std::unique_ptr<ScopedEnvironment>> m_variables;
};
