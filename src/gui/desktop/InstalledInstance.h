#pragma once

// InstalledInstance is the slot of a replaceable service: the instance a test
// installed, or else the process's own one.
template <typename Service>
class InstalledInstance {
public:
    // Get returns the installed instance, else fallback.
    Service& Get(Service& fallback) const { return m_installed ? *m_installed : fallback; }
    // Replace installs instance (nullptr for none) and returns the one it replaces.
    Service* Replace(Service* instance) { Service* previous = m_installed; m_installed = instance; return previous; }

private:
    Service* m_installed = nullptr;
};
