#pragma once

#include <cstdint>
#include <vector>

// FullBacklogListener listens on a free 127.0.0.1 port that never accepts, and
// fills its backlog at once, so that a further connect to it hangs: the kernel
// drops the new handshake instead of refusing it.
class FullBacklogListener {
public:
    FullBacklogListener();
    ~FullBacklogListener();
    FullBacklogListener(const FullBacklogListener&) = delete;
    FullBacklogListener& operator=(const FullBacklogListener&) = delete;

    // Port returns the port whose connects hang.
    uint16_t Port() const { return m_port; }

private:
    int m_listener = -1;
    uint16_t m_port = 0;
    std::vector<int> m_fillers;
};
