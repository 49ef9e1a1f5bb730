/*
 * Drives DownloadVersionDocument against a local HTTP server. It checks the request sent, how the
 * body is bounded and terminated in the caller's buffer, that any status is taken and redirects
 * are followed, that the count stays untouched on failure, and that http_proxy is used. It also
 * checks how VersionDocumentUrlFor and VersionDocumentUrlFrom turn a host with an optional port,
 * or the environment and build setting, into the document URL.
 */
#include "BuildSettings.h"
#include "support/LocalHttpServer.h"
#include "support/TlsPeer.h"
#include "update/VersionDownload.h"
#include "support/VersionServerEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

constexpr unsigned Capacity = 200000;
// A count no download produces; if it survives, the function never wrote the received count.
constexpr unsigned Untouched = 4242;

// Splits on '\n' and drops a trailing '\r', so CRLF header lines compare as plain text.
std::vector<std::string> Lines(const std::string& head)
{
    std::vector<std::string> lines;
    std::istringstream in(head);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool HasLine(const std::string& head, const std::string& wanted)
{
    for (const std::string& line : Lines(head)) {
        if (line == wanted)
            return true;
    }
    return false;
}

// Repeats a..z, so a byte copied to the wrong offset shows up in the comparison.
std::string Body(std::size_t size)
{
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>('a' + i % 26);
    return body;
}

// m_environment is declared after m_server because it reads the server's address, and members are
// built in declaration order.
class VersionDownload : public ::testing::Test {
protected:
    unsigned Download(const DownloadTimeouts& timeouts = {})
    {
        unsigned received = Untouched;
        DownloadVersionDocument(m_buffer.data(), Capacity, &received, timeouts);
        return received;
    }

    LocalHttpServer m_server;
    VersionServerEnvironment m_environment{m_server.Address().c_str()};
    // 'Q' marks bytes the download has not touched.
    std::vector<char> m_buffer = std::vector<char>(Capacity, 'Q');
};

} // namespace

TEST_F(VersionDownload, SendsOneGetWithTheCheckersAgentAndNoCacheHeaders)
{
    m_server.SetReply(AnswerReply("<name>Vantorel</name><version>6.1</version>"));

    // 43 is the document's length: 21 bytes of name element plus 22 of version element.
    EXPECT_EQ(Download(), 43u);

    EXPECT_STREQ(m_buffer.data(), "<name>Vantorel</name><version>6.1</version>");
    const std::vector<std::string> requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& head = requests[0];
    SCOPED_TRACE(head);
    EXPECT_EQ(Lines(head).at(0), "GET /product_versions.xml HTTP/1.1");
    EXPECT_TRUE(HasLine(head, "Host: " + m_server.Address()));
    EXPECT_TRUE(HasLine(head, "User-Agent: Software Verion Checker"));
    EXPECT_TRUE(HasLine(head, "Cache-Control: no-cache"));
    EXPECT_TRUE(HasLine(head, "Pragma: no-cache"));
}

TEST_F(VersionDownload, KeepsTheBodyWithinTheBufferAndItsTerminatingZero)
{
    struct Case {
        const char* name;
        std::size_t bodySize;
        bool whole; // otherwise the chunks before the first one that does not fit
    } cases[] = {
        {"empty", 0, true},
        {"small", 10, true},
        {"one byte short of the buffer", Capacity - 1, true},
        {"exactly the buffer", Capacity, false},
        {"larger than the buffer", 3 * Capacity, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string body = Body(c.bodySize);
        m_server.SetReply(AnswerReply(body));
        // Refilled for each case so bytes left from the previous case cannot pass as this case's
        // body.
        std::fill(m_buffer.begin(), m_buffer.end(), 'Q');

        const unsigned received = Download();

        // A body of Capacity - 1 still fits with its terminating zero. From Capacity bytes on,
        // only a non-empty prefix is kept.
        if (c.whole) {
            EXPECT_EQ(received, c.bodySize);
        } else {
            EXPECT_GT(received, 0u);
            EXPECT_LT(received, Capacity);
        }
        // Asserted before m_buffer[received] is read, so that index stays inside the buffer.
        ASSERT_LT(received, Capacity);
        EXPECT_EQ(std::string(m_buffer.data(), received), body.substr(0, received));
        EXPECT_EQ(m_buffer[received], '\0');
    }
}

TEST_F(VersionDownload, TakesAnyStatusAndFollowsRedirects)
{
    struct Case {
        const char* name;
        std::vector<HttpReply> replies;
        std::string expected;
        std::size_t requests;
    } cases[] = {
        {"not found page", {AnswerReply("no such page", "HTTP/1.1 404 Not Found")}, "no such page", 1},
        {"server error page", {AnswerReply("broken", "HTTP/1.1 500 Oops")}, "broken", 1},
        {"moved",
         {AnswerReply("gone", "HTTP/1.1 302 Found", "Location: /moved.xml\r\n"), AnswerReply("the moved document")},
         "the moved document",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server keeps every request across cases, so the count is measured from the number
        // seen before this case.
        const std::size_t before = m_server.Requests().size();
        m_server.SetReplies(c.replies);

        // The 302 reply's own body is not kept; only the document from Location counts.
        EXPECT_EQ(Download(), c.expected.size());

        EXPECT_EQ(std::string(m_buffer.data()), c.expected);
        EXPECT_EQ(m_server.Requests().size() - before, c.requests);
    }
}

TEST_F(VersionDownload, LeavesTheCountUnwrittenWhenNoResponseArrives)
{
    const std::string refused = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
    struct Case {
        const char* name;
        const char* server;
        bool silentServer;
    } cases[] = {
        {"connection refused", refused.c_str(), false},
        {"accepts and never answers", nullptr, true},
        {"server setting that is no host and port", "not a host:80", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.SetReply(c.silentServer ? SilentReply() : AnswerReply("unused"));
        // Overrides the fixture's server variable for this case. The silent case keeps the local
        // server, which accepts and never answers.
        ScopedEnvironment server("VANTOREL_VERSION_SERVER", c.server ? c.server : m_server.Address().c_str());

        // The 2000, 2000 timeouts bound the silent case. In every case the count must stay at
        // Untouched and the buffer's first byte at 'Q'.
        EXPECT_EQ(Download(DownloadTimeouts{2000, 2000}), Untouched);
        EXPECT_EQ(m_buffer[0], 'Q');
    }
}

TEST(VersionDownloadProxy, GoesThroughTheProxyOfTheEnvironment)
{
    if (*VersionServerHost == '\0')
        GTEST_SKIP() << "this build has no version server, so it asks nobody";
    LocalHttpServer proxy;
    proxy.SetReply(AnswerReply("from the proxy"));
    // No server override: the build's version server, which only the proxy resolves.
    VersionServerEnvironment environment(nullptr);
    // The proxy is given as an http URL in http_proxy, which the download must use.
    ScopedEnvironment httpProxy("http_proxy", ("http://" + proxy.Address()).c_str());
    std::vector<char> buffer(Capacity);
    unsigned received = 0;

    DownloadVersionDocument(buffer.data(), Capacity, &received);

    EXPECT_STREQ(buffer.data(), "from the proxy");
    const std::vector<std::string> requests = proxy.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // Through a proxy the request line carries the absolute URL with the build's host rather than
    // only the path.
    EXPECT_EQ(Lines(requests[0]).at(0), std::string("GET http://") + VersionServerHost + "/product_versions.xml HTTP/1.1");
    EXPECT_TRUE(HasLine(requests[0], "Pragma: no-cache"));
}

// The cases expect port 80 when none is given and IPv6 literals in brackets. An empty host or
// port, port 0 or above 65535, non-digits, user info, a path, spaces or unbracketed IPv6 must give
// an empty string.
TEST(VersionDocumentUrl, AcceptsOnlyAHostWithAnOptionalPort)
{
    struct Case {
        const char* server;
        const char* expected;
    } cases[] = {
        {"versions.example.org", "http://versions.example.org:80/product_versions.xml"},
        {"127.0.0.1:8080", "http://127.0.0.1:8080/product_versions.xml"},
        {"[::1]:8081", "http://[::1]:8081/product_versions.xml"},
        {"[::1]", "http://[::1]:80/product_versions.xml"},
        {"", ""},
        {":80", ""},
        {"host:", ""},
        {"host:0", ""},
        {"host:65536", ""},
        {"host:8o", ""},
        {"user@host:80", ""},
        {"host/path:80", ""},
        {"two words", ""},
        {"::1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        EXPECT_EQ(VersionDocumentUrlFor(c.server), c.expected);
    }
}

// An empty build setting turns the check off, while the variable the tests and
// users set still picks a server, and set empty turns the check off too.
TEST(VersionDocumentUrl, TakesTheVariableWhenSetElseTheBuildsServer)
{
    struct Case {
        const char* name;
        const char* environmentValue;
        const char* buildServer;
        const char* expected;
    } cases[] = {
        {"build's server", nullptr, "versions.example.org", "http://versions.example.org:80/product_versions.xml"},
        {"build without a server", nullptr, "", ""},
        {"variable over the build's server", "127.0.0.1:8080", "versions.example.org",
         "http://127.0.0.1:8080/product_versions.xml"},
        {"variable in a build without a server", "127.0.0.1:8080", "", "http://127.0.0.1:8080/product_versions.xml"},
        {"variable set empty", "", "versions.example.org", ""},
        {"variable that is no host and port", "not a host:80", "versions.example.org", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VersionDocumentUrlFrom(c.environmentValue, c.buildServer), c.expected);
    }
}
