#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// SpawnLogged starts program (looked up on PATH) with arguments, standard input
// from /dev/null and standard output and error into logPath, and no other
// descriptor of ours; returns its id, -1 when it could not start.
pid_t SpawnLogged(const std::string& program, std::vector<std::string> arguments, const std::string& logPath);

// ChildProcess is a program started for a test; it is ended with SIGTERM, and
// then SIGKILL if it lingers, when the object goes.
class ChildProcess {
public:
    ChildProcess(const std::string& program, std::vector<std::string> arguments, const std::string& logPath);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool IsStarted() const { return m_pid > 0; }
    // HasExited tells whether the program has ended already.
    bool HasExited();
    // Terminate sends SIGTERM and waits up to a minute; returns the wait status,
    // -1 when the program had to be killed.
    int Terminate();

private:
    pid_t m_pid = -1;
    int m_status = -1;
};
