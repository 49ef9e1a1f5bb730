#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

// TlsPeer runs a real TLS server from the system's packages (gnutls-serv or
// openssl s_server) on a loopback port and makes sure the port leads to that
// server, not to one another test started there meanwhile. Every argument
// "{port}" is replaced by the port asked for: 0 for openssl, which then picks
// its own, else a free port, with a fresh one when the server cannot listen.
// The server's output goes to logPath.
class TlsPeer {
public:
    TlsPeer(const std::string& program, std::vector<std::string> arguments, const std::string& logPath);
    ~TlsPeer();
    TlsPeer(const TlsPeer&) = delete;
    TlsPeer& operator=(const TlsPeer&) = delete;

    // Port returns the port the server listens on.
    uint16_t Port() const { return m_port; }
    // IsReady tells whether the server listened and accepted a connection within its start-up time.
    bool IsReady() const { return m_ready; }

private:
    enum class Start { Ready, Retry, Failed };

    Start StartOnce(const std::string& program, std::vector<std::string> arguments, const std::string& logPath);
    Start AwaitListening();
    void Stop();

    pid_t m_pid = -1;
    uint16_t m_port = 0;
    bool m_ready = false;
};

// OpensslServerOn runs openssl s_server with certificate files on "{port}",
// "[::1]:{port}" or another accept text.
std::unique_ptr<TlsPeer> OpensslServerOn(const std::string& accept, const std::string& certificateFile,
                                         const std::string& keyFile, const std::string& logPath);

// FreeLoopbackPort returns a 127.0.0.1 port that was free a moment ago.
uint16_t FreeLoopbackPort();
