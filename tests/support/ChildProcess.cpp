#include "support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

pid_t SpawnLogged(const std::string& program, std::vector<std::string> arguments, const std::string& logPath)
{
    std::vector<char*> argv;
    std::string programCopy = program;
    argv.push_back(programCopy.data());
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // Only the program's own sockets are then in its descriptor table.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

ChildProcess::ChildProcess(const std::string& program, std::vector<std::string> arguments,
                           const std::string& logPath)
    : m_pid(SpawnLogged(program, std::move(arguments), logPath))
{
}

ChildProcess::~ChildProcess()
{
    Terminate();
}

bool ChildProcess::HasExited()
{
    if (m_pid > 0 && waitpid(m_pid, &m_status, WNOHANG) == m_pid)
        m_pid = -1;
    return m_pid <= 0;
}

int ChildProcess::Terminate()
{
    if (HasExited())
        return m_status;
    kill(m_pid, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < until) {
        if (HasExited())
            return m_status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    m_status = -1;
    return m_status;
}
