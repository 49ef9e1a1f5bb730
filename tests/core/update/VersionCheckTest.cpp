/*
 * Tests the update check. GetNewVersion fetches the version document from a local server named
 * through the environment and reports a version that differs from the running one. FindNewVersion
 * takes the version out of text and cuts it to the caller's buffer. VersionCheckEnabled depends on
 * whether a server is configured, and VersionNoticeText formats the notice.
 */
#include "BuildSettings.h"
#include "support/LocalHttpServer.h"
#include "support/TlsPeer.h"
#include "update/VersionCheck.h"
#include "support/VersionServerEnvironment.h"

#include <gtest/gtest.h>

namespace {

// One document served to GetNewVersion: announced is its expected return value and version is the
// text it must leave in the buffer. statusLine defaults to a 200 reply.
struct DocumentCase {
    const char* name;
    std::string document;
    bool announced;
    const char* version;
    const char* statusLine = "HTTP/1.1 200 OK";
};

std::string Product(const std::string& name, const std::string& version)
{
    return "<product><name>" + name + "</name><version>" + version + "</version></product>";
}

// Together the cases expect the following. The running version is 6.0, compared as text. The name
// is found case-sensitively anywhere. The value is read from the first <version> after the name up
// to the next '<' and may be at most 8 characters. The HTTP status is ignored. The explicit length
// 44 keeps the embedded zero, which ends the document.
const DocumentCase DocumentCases[] = {
    {"running version", Product("Vantorel", "6.0"), false, ""},
    {"newer version", Product("Vantorel", "6.1"), true, "6.1"},
    {"older version", Product("Vantorel", "5.0"), true, "5.0"},
    {"written differently", Product("Vantorel", "6.00"), true, "6.00"},
    {"leading blank", Product("Vantorel", " 6.0"), true, " 6.0"},
    {"8 characters", Product("Vantorel", "6.0.1234"), true, "6.0.1234"},
    {"9 characters", Product("Vantorel", "6.0.12345"), false, ""},
    {"empty version", Product("Vantorel", ""), true, ""},
    {"name only after the first tag", Product("Other", "9.9") + Product("Vantorel", "6.1"), true, "6.1"},
    {"first tag after the name is another product's",
     "<product><name>Vantorel</name></product>" + Product("Other", "7.7"), true, "7.7"},
    {"name inside a longer word", Product("VantorelPro", "6.5"), true, "6.5"},
    {"error page holding name and tag", "<html><body>Vantorel<version>6.2</version></body></html>", true, "6.2",
     "HTTP/1.1 404 Not Found"},
    {"zero byte before the tag", std::string("<name>Vantorel</name>\0<version>6.1</version>", 44), false, ""},
    {"document ends inside the closing tag", "<name>Vantorel</name><version>6.1</ve", true, "6.1"},
    {"document ends before the closing tag", "<name>Vantorel</name><version>6.1", false, ""},
    {"no name", Product("Other", "6.1"), false, ""},
    {"name in other letter case", Product("VANTOREL", "6.1"), false, ""},
    {"no tag", "<name>Vantorel</name><ver>6.1</ver>", false, ""},
    {"tag in other letter case", "<name>Vantorel</name><VERSION>6.1</VERSION>", false, ""},
    {"empty body", "", false, ""},
};

} // namespace

TEST(GetNewVersion, AnnouncesAPublishedVersionThatDiffersFromTheRunningOne)
{
    LocalHttpServer server;
    VersionServerEnvironment environment(server.Address().c_str());
    for (const DocumentCase& c : DocumentCases) {
        SCOPED_TRACE(c.name);
        server.SetReply(AnswerReply(c.document, c.statusLine));
        char version[256];
        // Filling with 'X' makes an unterminated or unwritten buffer fail the string comparison,
        // so a false return must still leave an empty string.
        std::fill(std::begin(version), std::end(version), 'X');

        EXPECT_EQ(GetNewVersion(version, sizeof(version)), c.announced);

        EXPECT_STREQ(version, c.version);
    }
}

TEST(GetNewVersion, AnnouncesNothingWhenTheServerIsUnreachable)
{
    // The connection to this port is expected to fail, and the stale text must then be cleared.
    const std::string refused = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
    VersionServerEnvironment environment(refused.c_str());
    char version[256] = "stale";

    EXPECT_FALSE(GetNewVersion(version, sizeof(version)));

    EXPECT_STREQ(version, "");
}

TEST(VersionCheckEnabled, OnlyWhenThereIsAServerToAsk)
{
    LocalHttpServer server;
    const std::string address = server.Address();
    struct Case {
        const char* name;
        const char* environmentValue;
        bool enabled;
    } cases[] = {
        {"loopback server", address.c_str(), true},
        {"variable set empty", "", false},
        {"variable that is no host and port", "not a host:80", false},
        {"variable unset: the build's server", nullptr, *VersionServerHost != '\0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VersionServerEnvironment environment(c.environmentValue);

        EXPECT_EQ(VersionCheckEnabled(), c.enabled);
    }
    // Deciding whether the check is enabled must not send any request to the server.
    EXPECT_TRUE(server.Requests().empty());
}

TEST(FindNewVersion, CutsTheVersionToTheCallersBuffer)
{
    struct Case {
        int capacity;
        const char* expected;
    } cases[] = {{256, "6.0.1234"}, {9, "6.0.1234"}, {4, "6.0"}, {1, ""}};
    // "6.0.1234" is 8 characters, so capacity 9 holds it with its terminator, 4 keeps "6.0" and 1
    // leaves only the terminator.
    const std::string document = Product("Vantorel", "6.0.1234");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        char version[300];
        std::fill(std::begin(version), std::end(version), 'X');

        EXPECT_TRUE(FindNewVersion(document.c_str(), version, c.capacity));

        EXPECT_STREQ(version, c.expected);
        // The byte at index capacity must still be 'X', showing that nothing was written past the
        // given size.
        EXPECT_EQ(version[c.capacity], 'X');
    }
}

TEST(VersionNoticeText, NamesTheVersion)
{
    EXPECT_EQ(VersionNoticeText("6.1"), "New Version 6.1 is Available, Download Now");
    // An empty version is inserted as is, which leaves two spaces in the text.
    EXPECT_EQ(VersionNoticeText(""), "New Version  is Available, Download Now");
}
