/*
 * Checks that ScanHost reads the test's own certificate from real mail, directory, file and
 * database servers once each one has switched to TLS. Each test looks up its server program first
 * and skips when that program is absent. The fixture's SetUp writes cert.pem and key.pem into the
 * temporary folder and keeps their DER form; the servers' configurations name those files, so a
 * server must start only after SetUp. ExpectCertificate then compares the scanned certificate with
 * that DER form. A server whose port can only be set in a configuration file is started through
 * Templated, which writes in the port TlsPeer picked.
 */
#include "scan/Preamble.h"
#include "scan/ProbeStatus.h"
#include "scan/ScanHost.h"
#include "support/LoopbackListener.h"
#include "support/TestCertificate.h"
#include "support/TestFiles.h"
#include "support/TlsPeer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Real servers from Debian packages, each started from a configuration of its
// own in a temporary folder on a free loopback port, switch to TLS on request.
namespace {

// TemporaryFolder is a fresh folder under /tmp that every user may enter, so a
// server that drops its privileges reaches its files; it goes at the end.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        // mkdtemp overwrites the trailing XXXXXX in place, so the template must be a writable
        // array rather than a string literal.
        char name[] = "/tmp/vantorel-starttls-XXXXXX";
        if (mkdtemp(name)) {
            // mkdtemp creates the folder with mode 0700; 0755 lets a server that runs as another
            // user reach the files inside.
            chmod(name, 0755);
            // The trailing slash lets callers append a file name directly, as in Path() +
            // "cert.pem". If mkdtemp fails, m_path stays empty, and SetUp stops the test on that.
            m_path = std::string(name) + "/";
        }
    }
    ~TemporaryFolder()
    {
        // The error_code overload keeps the destructor from throwing; a folder that cannot be
        // removed is left behind without notice.
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the same folder a second time when it is destroyed.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// FindProgram looks for name on PATH and then in folders; empty when absent.
std::string FindProgram(const std::string& name, const std::vector<std::string>& folders = {})
{
    // places starts out as the fallback folders alone. Each PATH entry is inserted just before
    // them, so PATH keeps its order and the fallbacks are searched last.
    std::vector<std::string> places = folders;
    const char* path = std::getenv("PATH");
    for (std::string rest = path ? path : ""; !rest.empty();) {
        const size_t colon = rest.find(':');
        // With PATH "/bin:/usr/bin" and folders {"/usr/sbin"}, the inserts give {"/bin",
        // "/usr/sbin"} and then {"/bin", "/usr/bin", "/usr/sbin"}. When no colon is left,
        // substr(0, npos) takes the rest whole.
        places.insert(places.end() - static_cast<long>(folders.size()), rest.substr(0, colon));
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    for (const std::string& place : places) {
        const std::string candidate = place + "/" + name;
        // The first place that holds an executable file of that name wins.
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// PostgresFolders are where Debian keeps the PostgreSQL programs, newest first.
std::vector<std::string> PostgresFolders()
{
    std::vector<std::string> folders;
    std::error_code error;
    // A missing /usr/lib/postgresql sets error, so the loop adds nothing and FindProgram searches
    // PATH alone.
    for (std::filesystem::directory_iterator entry("/usr/lib/postgresql", error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        folders.push_back(entry->path() / "bin");
    // Sorting through reverse iterators puts the folders in descending string order, so .../16/bin
    // comes before .../15/bin.
    std::sort(folders.rbegin(), folders.rend());
    return folders;
}

// Templated starts a server whose configuration file names its port: the
// template's @PORT@ becomes the port TlsPeer picks.
std::unique_ptr<TlsPeer> Templated(const std::string& folder, const std::string& configuration,
                                   const std::string& command)
{
    WriteFileBytes(folder + "template", configuration);
    // Under sh -c, the word after the script becomes $0, so sed receives the port once TlsPeer has
    // filled in {port}. exec then replaces the shell with the server, and server.log collects its
    // output.
    return std::make_unique<TlsPeer>(
        "sh",
        std::vector<std::string>{"-c", "sed \"s/@PORT@/$0/g\" " + folder + "template > " + folder + "server.conf && exec " +
                                           command,
                                 "{port}"},
        folder + "server.log");
}

class StartTlsServer : public testing::Test {
protected:
    void SetUp() override
    {
        // An empty path means mkdtemp failed, and every file written below would miss its folder.
        ASSERT_FALSE(m_folder.Path().empty());
        CertificateRequest request;
        request.subject = {{"CN", "server.starttls.test"}};
        request.notBefore = UtcTime(2024, 1, 1);
        request.notAfter = UtcTime(2097, 1, 1);
        const TestCertificate certificate = TestCertificate::Make(request);
        certificate.WritePemFiles(Folder() + "cert.pem", Folder() + "key.pem");
        // The DER form is the value every scanned certificate is compared with.
        m_der = certificate.Der();
    }

    const std::string& Folder() const { return m_folder.Path(); }

    // ExpectCertificate scans the server with choice and expects its certificate
    // after the preamble of protocol.
    void ExpectCertificate(const TlsPeer& server, StartTlsChoice choice, const char* protocol) const
    {
        // An ASSERT in a void helper returns from this helper only; the server's log is printed so
        // a server that did not start can be diagnosed.
        ASSERT_TRUE(server.IsReady()) << ReadFileBytes(Folder() + "server.log");
        ScanTarget target = LoopbackTarget(server.Port());
        target.starttls = choice;
        const ScanResult result = ScanHost(target, ScanOptions(), ScanStop());
        EXPECT_EQ(result.status, ProbeOk) << result.statusText;
        EXPECT_EQ(result.certificate, m_der);
        // Checked before dereferencing: a certificate reached without this preamble would mean the
        // wrong path was taken.
        ASSERT_NE(result.starttls, nullptr);
        EXPECT_STREQ(result.starttls->name, protocol);
    }

    // A named choice fixes the preamble; a default StartTlsChoice{} leaves the choice to auto,
    // which the tests below use for their second scan.
    static StartTlsChoice Named(const char* protocol) { return {StartTlsChoice::Protocol, PreambleNamed(protocol)}; }

    // extra: settings of the protocol, appended to the configuration.
    std::unique_ptr<TlsPeer> Dovecot(const std::string& dovecot, const std::string& protocol,
                                     const std::string& service, const std::string& extra = {})
    {
        const std::string& folder = Folder();
        // All of Dovecot's run, state and log files live in the temporary folder. The protocol's
        // listener takes the port written in for @PORT@, the service listener is given port 0, and
        // extra comes last, after the service block.
        const std::string configuration = "base_dir = " + folder + "run\n"
                                          "state_dir = " + folder + "state\n"
                                          "log_path = " + folder + "dovecot.log\n"
                                          "protocols = " + protocol + "\n"
                                          "listen = 127.0.0.1\n"
                                          "ssl = yes\n"
                                          "ssl_cert = <" + folder + "cert.pem\n"
                                          "ssl_key = <" + folder + "key.pem\n"
                                          "passdb {\n  driver = static\n  args = password=unused\n}\n"
                                          "userdb {\n  driver = static\n  args = uid=nobody gid=nogroup home=" +
                                          folder + "home\n}\n"
                                          "service " + protocol + "-login {\n"
                                          "  inet_listener " + protocol + " {\n    port = @PORT@\n  }\n"
                                          "  inet_listener " + service + " {\n    port = 0\n  }\n}\n" + extra;
        return Templated(folder, configuration, dovecot + " -F -c " + folder + "server.conf");
    }

private:
    TemporaryFolder m_folder;
    std::vector<uint8_t> m_der;
};

} // namespace

TEST_F(StartTlsServer, DovecotImap)
{
    // /usr/sbin is searched after PATH.
    const std::string dovecot = FindProgram("dovecot", {"/usr/sbin"});
    if (dovecot.empty())
        GTEST_SKIP() << "dovecot is not installed (package dovecot-imapd)";
    const std::unique_ptr<TlsPeer> server = Dovecot(dovecot, "imap", "imaps");
    // The same running server is scanned twice. LoopbackTarget holds the port TlsPeer picked,
    // which is no well-known port, so the auto scan can only go by the greeting.
    ExpectCertificate(*server, Named("imap"), "imap");
    // Its "* OK" greeting on a port of no protocol leads auto there too.
    ExpectCertificate(*server, StartTlsChoice{}, "imap");
}

TEST_F(StartTlsServer, DovecotPop3)
{
    const std::string dovecot = FindProgram("dovecot", {"/usr/sbin"});
    // The dovecot program alone does not mean the POP3 login service is installed, so the helper
    // program is checked as well.
    if (dovecot.empty() || !std::filesystem::exists("/usr/lib/dovecot/pop3-login"))
        GTEST_SKIP() << "dovecot's POP3 server is not installed (package dovecot-pop3d)";
    const std::unique_ptr<TlsPeer> server = Dovecot(dovecot, "pop3", "pop3s");
    ExpectCertificate(*server, Named("pop3"), "pop3");
    ExpectCertificate(*server, StartTlsChoice{}, "pop3");
}

// Dovecot's submission service is an SMTP server: EHLO, STARTTLS, then TLS.
TEST_F(StartTlsServer, DovecotSmtpSubmission)
{
    const std::string dovecot = FindProgram("dovecot", {"/usr/sbin"});
    if (dovecot.empty() || !std::filesystem::exists("/usr/lib/dovecot/submission-login"))
        GTEST_SKIP() << "dovecot's SMTP submission server is not installed (package dovecot-submissiond)";
    // It relays nothing here, but will not start without somewhere to relay to.
    const std::unique_ptr<TlsPeer> server = Dovecot(dovecot, "submission", "submissions",
                                                    "submission_relay_host = 127.0.0.1\n"
                                                    "hostname = mail.vantorel.test\n");
    // smtp is the preamble expected here, even though Dovecot's protocol is named submission.
    ExpectCertificate(*server, Named("smtp"), "smtp");
    // Its "220 " greeting on a port of no protocol leads auto there too.
    ExpectCertificate(*server, StartTlsChoice{}, "smtp");
}

TEST_F(StartTlsServer, SlapdLdap)
{
    const std::string slapd = FindProgram("slapd", {"/usr/sbin"});
    if (slapd.empty())
        GTEST_SKIP() << "slapd is not installed (package slapd)";
    // slapd takes its listening address on the command line, so this configuration needs no @PORT@
    // and no Templated.
    WriteFileBytes(Folder() + "slapd.conf", "include /etc/ldap/schema/core.schema\n"
                                            "pidfile " + Folder() + "slapd.pid\n"
                                            "argsfile " + Folder() + "slapd.args\n"
                                            "TLSCertificateFile " + Folder() + "cert.pem\n"
                                            "TLSCertificateKeyFile " + Folder() + "key.pem\n");
    // The {port} in the URL is filled in by TlsPeer, as in the other commands.
    const TlsPeer server(slapd, {"-d", "0", "-h", "ldap://127.0.0.1:{port}/", "-f", Folder() + "slapd.conf"},
                         Folder() + "server.log");
    ExpectCertificate(server, Named("ldap"), "ldap");
}

TEST_F(StartTlsServer, VsftpdFtp)
{
    const std::string vsftpd = FindProgram("vsftpd", {"/usr/sbin"});
    if (vsftpd.empty())
        GTEST_SKIP() << "vsftpd is not installed (package vsftpd)";
    // vsftpd wants its empty folder owned by the user it runs as and writable by no other.
    std::filesystem::create_directory(Folder() + "empty");
    // 0755 leaves the folder writable by its owner alone.
    chmod((Folder() + "empty").c_str(), 0755);
    // anon_root and secure_chroot_dir both point at the empty folder made above; background=NO
    // keeps vsftpd in the foreground, where TlsPeer started it.
    const std::unique_ptr<TlsPeer> server = Templated(Folder(),
                                                      "listen=YES\n"
                                                      "listen_address=127.0.0.1\n"
                                                      "listen_port=@PORT@\n"
                                                      "background=NO\n"
                                                      "ssl_enable=YES\n"
                                                      "rsa_cert_file=" + Folder() + "cert.pem\n"
                                                      "rsa_private_key_file=" + Folder() + "key.pem\n"
                                                      "anonymous_enable=YES\n"
                                                      "anon_root=" + Folder() + "empty\n"
                                                      "local_enable=NO\n"
                                                      "secure_chroot_dir=" + Folder() + "empty\n"
                                                      "seccomp_sandbox=NO\n"
                                                      "xferlog_enable=NO\n",
                                                      vsftpd + " " + Folder() + "server.conf");
    // After the named scan, auto is tried against the same server.
    ExpectCertificate(*server, Named("ftp"), "ftp");
    // Its "220 (vsFTPd ...)" greeting names FTP.
    ExpectCertificate(*server, StartTlsChoice{}, "ftp");
}

TEST_F(StartTlsServer, PostgresSslRequest)
{
    const std::vector<std::string> folders = PostgresFolders();
    const std::string postgres = FindProgram("postgres", folders);
    const std::string initdb = FindProgram("initdb", folders);
    // Both initdb and postgres are needed: initdb first builds the data folder that postgres then
    // runs on.
    if (postgres.empty() || initdb.empty())
        GTEST_SKIP() << "PostgreSQL is not installed (package postgresql)";
    // PostgreSQL refuses to run as root: then it runs as nobody, which owns its folder.
    std::vector<std::string> asUser;
    const std::string data = Folder() + "data";
    // The mode is set before any chown, because PostgreSQL rejects a private key file that other
    // users can read.
    ASSERT_EQ(chmod((Folder() + "key.pem").c_str(), 0600), 0);
    // Running as root, the files and the data folder are handed to nobody, and every command is
    // run through setpriv as that user.
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        for (const char* name : {"cert.pem", "key.pem"})
            ASSERT_EQ(chown((Folder() + name).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        std::filesystem::create_directory(data);
        ASSERT_EQ(chown(data.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        // The group is passed by number from getpwnam, so no group name has to be looked up.
        asUser = {"setpriv", "--reuid=nobody", "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"};
    }
    std::string initialize;
    for (const std::string& word : asUser)
        initialize += word + " ";
    // initdb's output goes to initdb.log, which the assertion below prints on failure.
    initialize += initdb + " -D " + data + " -U postgres --auth=trust > " + Folder() + "initdb.log 2>&1";
    // std::system returns 0 only when the shell and initdb both succeed.
    ASSERT_EQ(std::system(initialize.c_str()), 0) << ReadFileBytes(Folder() + "initdb.log");
    std::vector<std::string> command = asUser;
    // -k data puts the server's Unix socket in the data folder, so it needs no system folder for
    // it.
    command.insert(command.end(), {postgres, "-D", data, "-p", "{port}", "-k", data, "-c", "listen_addresses=127.0.0.1",
                                   "-c", "ssl=on", "-c", "ssl_cert_file=" + Folder() + "cert.pem", "-c",
                                   "ssl_key_file=" + Folder() + "key.pem"});
    // command.front() is setpriv when running as root and postgres otherwise; the remaining words
    // become its arguments.
    const TlsPeer server(command.front(), std::vector<std::string>(command.begin() + 1, command.end()),
                         Folder() + "server.log");
    // Only the named preamble is tried here; auto has no greeting to go by, because this preamble
    // begins with the client's request.
    ExpectCertificate(server, Named("postgres"), "postgres");
}
