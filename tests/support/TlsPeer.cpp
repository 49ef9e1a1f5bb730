#include "support/TlsPeer.h"

#include "support/ChildProcess.h"
#include "support/LoopbackListener.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int StartAttempts = 5;

// openssl s_server listens on one socket, so it can take port 0; gnutls-serv
// binds its IPv4 and IPv6 sockets apart, and port 0 would give each its own.
bool TakesPortZero(const std::string& program)
{
    return program == "openssl";
}

bool Connects(int family, const sockaddr* address, socklen_t size)
{
    const int descriptor = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = descriptor >= 0 && connect(descriptor, address, size) == 0;
    if (descriptor >= 0)
        close(descriptor);
    return connected;
}

// AcceptsConnections tells whether the port takes connections on 127.0.0.1 or,
// for a server told to listen there only, on ::1.
bool AcceptsConnections(uint16_t port)
{
    const sockaddr_in ipv4 = LoopbackAddress(port);
    const sockaddr_in6 ipv6 = Ipv6LoopbackAddress(port);
    return Connects(AF_INET, reinterpret_cast<const sockaddr*>(&ipv4), sizeof ipv4)
        || Connects(AF_INET6, reinterpret_cast<const sockaddr*>(&ipv6), sizeof ipv6);
}

struct Listener {
    uint16_t port;
    unsigned long inode;
};

// Listeners returns every listening TCP socket of the system, IPv4 and IPv6, from
// the kernel's tables: "sl local_address rem_address st ... uid timeout inode".
std::vector<Listener> Listeners()
{
    constexpr std::string_view ListenState = "0A";
    std::vector<Listener> listeners;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream file(table);
        std::string line;
        std::getline(file, line); // the column heads
        while (std::getline(file, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
            unsigned long inode = 0;
            if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode)
                || state != ListenState)
                continue;
            const std::size_t colon = local.rfind(':');
            if (colon != std::string::npos)
                listeners.push_back({static_cast<uint16_t>(std::stoul(local.substr(colon + 1), nullptr, 16)), inode});
        }
    }
    return listeners;
}

// SocketInodes returns the inodes of the sockets a process holds open.
std::set<unsigned long> SocketInodes(pid_t pid)
{
    std::set<unsigned long> inodes;
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc/" + std::to_string(pid) + "/fd", error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        std::error_code gone; // the descriptor may close meanwhile
        const std::string target = std::filesystem::read_symlink(entry->path(), gone).string();
        if (target.starts_with("socket:["))
            inodes.insert(std::stoul(target.substr(8)));
    }
    return inodes;
}

} // namespace

uint16_t FreeLoopbackPort()
{
    const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LoopbackAddress(0);
    socklen_t size = sizeof address;
    uint16_t port = 0;
    if (descriptor >= 0 && bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (descriptor >= 0)
        close(descriptor);
    return port;
}

TlsPeer::TlsPeer(const std::string& program, std::vector<std::string> arguments, const std::string& logPath)
{
    // Between FreeLoopbackPort and the server's bind another test may take the
    // port; the server then fails to listen, and a fresh port is tried.
    for (int attempt = 0; attempt < StartAttempts; ++attempt) {
        const Start start = StartOnce(program, arguments, logPath);
        m_ready = start == Start::Ready;
        if (start != Start::Retry)
            return;
    }
}

TlsPeer::~TlsPeer()
{
    Stop();
}

TlsPeer::Start TlsPeer::StartOnce(const std::string& program, std::vector<std::string> arguments,
                                  const std::string& logPath)
{
    m_port = TakesPortZero(program) ? 0 : FreeLoopbackPort();
    for (std::string& argument : arguments) {
        const auto at = argument.find("{port}");
        if (at != std::string::npos)
            argument.replace(at, 6, std::to_string(m_port));
    }
    m_pid = SpawnLogged(program, arguments, logPath);
    if (m_pid < 0)
        return Start::Failed;
    const Start start = AwaitListening();
    if (start != Start::Ready)
        Stop();
    return start;
}

// AwaitListening waits until the server listens on the port and no other socket
// does, so that a connection to the port reaches the server.
TlsPeer::Start TlsPeer::AwaitListening()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return Start::Retry;
        }
        // The kernel's table first, the server's sockets after: a server that opens
        // its next listener in between would otherwise have it counted as another's.
        const std::vector<Listener> listeners = Listeners();
        const std::set<unsigned long> own = SocketInodes(m_pid);
        bool listening = false;
        bool taken = false;
        for (const Listener& listener : listeners) {
            const bool ours = own.contains(listener.inode);
            if (m_port == 0 && ours)
                m_port = listener.port;
            if (m_port == 0 || listener.port != m_port)
                continue;
            if (ours)
                listening = true;
            else
                taken = true;
        }
        if (taken)
            return Start::Retry;
        if (listening && AcceptsConnections(m_port))
            return Start::Ready;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Start::Failed;
}

void TlsPeer::Stop()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
}

std::unique_ptr<TlsPeer> OpensslServerOn(const std::string& accept, const std::string& certificateFile,
                                         const std::string& keyFile, const std::string& logPath)
{
    return std::make_unique<TlsPeer>(
        "openssl",
        std::vector<std::string>{"s_server", "-accept", accept, "-www", "-quiet", "-cert", certificateFile, "-key",
                                 keyFile},
        logPath);
}
