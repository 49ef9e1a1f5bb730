/*
 * Checks ReadTargetText, which turns one target text into a TargetBlock of consecutive addresses
 * that share a port, server name and STARTTLS choice, or returns nothing and fills the message.
 * Each test is table-driven: a case pairs a text with the defaults it is read under, and
 * SCOPED_TRACE names the text of a failing case. The accepted forms are IPv4 and IPv6 literals,
 * localhost, IPv4 blocks and last-part ranges, ports and URL schemes. Each refused form is checked
 * for its exact message.
 */
#include "scan/TargetText.h"

#include "scan/Preamble.h"

#include <gtest/gtest.h>

namespace {

// Port 443, no server name, and the empty STARTTLS choice, which StartTlsChoiceName reports as
// auto.
const TargetDefaults Plain{443, "", {}};
// A non-default port and server name, showing which forms take them and which override them.
const TargetDefaults WithServerName{8443, "sni.test", {}};

} // namespace

// Only literals and "localhost" are read here: no test asks a name server.
TEST(TargetText, EachFormNamesItsAddressesPortAndServerName)
{
    struct Case {
        const char* text;
        // A reference, which stays valid because every case points at the namespace-scope
        // defaults.
        const TargetDefaults& defaults;
        const char* first;
        const char* last;
        uint32_t count;
        int port;
        const char* serverName;
    };
    const Case cases[] = {
        {"127.0.0.1", Plain, "127.0.0.1", "127.0.0.1", 1, 443, ""},
        {" \t127.1 ", Plain, "127.0.0.1", "127.0.0.1", 1, 443, ""},
        {"010.0.0.1", Plain, "8.0.0.1", "8.0.0.1", 1, 443, ""},
        {"localhost", Plain, "127.0.0.1", "127.0.0.1", 1, 443, "localhost"},
        {"localhost:8443", Plain, "127.0.0.1", "127.0.0.1", 1, 8443, "localhost"},
        {"127.0.0.1:1", Plain, "127.0.0.1", "127.0.0.1", 1, 1, ""},
        {"127.0.0.1:65535", Plain, "127.0.0.1", "127.0.0.1", 1, 65535, ""},
        {"[::1]:8443", Plain, "::1", "::1", 1, 8443, ""},
        {"[::1]", Plain, "::1", "::1", 1, 443, ""},
        {"::1", Plain, "::1", "::1", 1, 443, ""},
        {"2001:DB8:0:0::1", Plain, "2001:db8::1", "2001:db8::1", 1, 443, ""},
        // Without brackets the last group is part of the address, never a port.
        {"2001:db8::1:443", Plain, "2001:db8::1:443", "2001:db8::1:443", 1, 443, ""},
        {"192.0.2.77/24", Plain, "192.0.2.0", "192.0.2.255", 256, 443, ""},
        {"10.1.2.3/16", Plain, "10.1.0.0", "10.1.255.255", 65536, 443, ""},
        {"192.0.2.9/32", Plain, "192.0.2.9", "192.0.2.9", 1, 443, ""},
        {"192.0.2.0/30:8443", Plain, "192.0.2.0", "192.0.2.3", 4, 8443, ""},
        {"255.255.255.0/24", Plain, "255.255.255.0", "255.255.255.255", 256, 443, ""},
        {"192.0.2.10-20", Plain, "192.0.2.10", "192.0.2.20", 11, 443, ""},
        {"192.0.2.5-5", Plain, "192.0.2.5", "192.0.2.5", 1, 443, ""},
        {"192.0.2.1-3:636", Plain, "192.0.2.1", "192.0.2.3", 3, 636, ""},
        {"127.0.0.1", WithServerName, "127.0.0.1", "127.0.0.1", 1, 8443, "sni.test"},
        {"127.0.0.1:443", WithServerName, "127.0.0.1", "127.0.0.1", 1, 443, "sni.test"},
        {"localhost", WithServerName, "127.0.0.1", "127.0.0.1", 1, 8443, "localhost"},
        {"[::1]", WithServerName, "::1", "::1", 1, 8443, "sni.test"},
        {"::1", WithServerName, "::1", "::1", 1, 8443, "sni.test"},
        {"192.0.2.0/31", WithServerName, "192.0.2.0", "192.0.2.1", 2, 8443, "sni.test"},
        {"192.0.2.1-2", WithServerName, "192.0.2.1", "192.0.2.2", 2, 8443, "sni.test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string message;
        const std::optional<TargetBlock> block = ReadTargetText(c.text, c.defaults, message);
        ASSERT_TRUE(block.has_value()) << message;
        EXPECT_EQ(block->count, c.count);
        // Only the block's two ends are built, and both must carry the same port and server name.
        for (const ScanTarget& target : {block->At(0), block->At(block->count - 1)}) {
            EXPECT_EQ(target.port, c.port);
            EXPECT_EQ(target.serverName, c.serverName);
        }
        EXPECT_EQ(block->At(0).address.Text(), c.first);
        EXPECT_EQ(block->At(block->count - 1).address.Text(), c.last);
    }
}

TEST(TargetText, EachBadFormIsRefusedWithItsFault)
{
    // Messages shared by several cases come from HostTextErrorMessage, so those cases follow
    // whatever text it gives.
    const std::string invalidAddress = HostTextErrorMessage(HostTextError::InvalidAddress);
    const std::string empty = HostTextErrorMessage(HostTextError::Empty);
    const std::string brackets = "an IPv6 address with a port needs brackets, as in [::1]:443";
    const std::string prefix = "a block needs a prefix length from 16 to 32";
    struct Case {
        const char* text;
        std::string message;
    };
    const Case cases[] = {
        {"", empty},
        {" \t ", empty},
        {":443", empty},
        {"1:2:3:4:5:6:7:8:443", brackets},
        {"::1:70000", brackets},
        {"::1::2", "the text is not a valid IPv6 address"},
        {"::/64", "only IPv4 blocks can be scanned, as in 192.0.2.0/24"},
        {"192.0.2.0/15", prefix},
        {"192.0.2.0/33", prefix},
        {"192.0.2.0/", prefix},
        {"192.0.2.0/x", prefix},
        {"300.1.1.1/24", "a block needs an IPv4 address before the /, as in 192.0.2.0/24"},
        {"300.1.1.1", invalidAddress},
        {"255.255.255.255", invalidAddress},
        {"300.1.1.1:443", invalidAddress},
        {"192.0.2.20-10", "the range ends before it starts"},
        {"192.0.2.1-256", "a range needs a last part from 0 to 255 after the -, as in 192.0.2.1-20"},
        {"192.0.2.1-", "a range needs a last part from 0 to 255 after the -, as in 192.0.2.1-20"},
        {"127.1-5", "a range needs a four-part IPv4 address before the -, as in 192.0.2.1-20"},
        {"127.0.0.1:0", "port 0 is outside 1 to 65535"},
        {"127.0.0.1:70000", "port 70000 is outside 1 to 65535"},
        {"127.0.0.1:99999999999", "port 99999999999 is outside 1 to 65535"},
        {"127.0.0.1:-5", "port -5 is outside 1 to 65535"},
        {"127.0.0.1:abc", "port abc is not a number"},
        {"127.0.0.1:44x", "port 44x is not a number"},
        {"127.0.0.1:", "a port number must follow the colon"},
        {"[::1]:abc", "port abc is not a number"},
        {"[::1]:0", "port 0 is outside 1 to 65535"},
        {"[::1", "the [ of an IPv6 address needs its ], as in [::1]:443"},
        {"[127.0.0.1]:443", "the text in brackets is not an IPv6 address"},
        {"[::1]443", "only :PORT may follow the ] of an IPv6 address, as in [::1]:443"},
        {"gopher://127.0.0.1", "unknown scheme gopher://; known are https, smtps, imaps, pop3s, ldaps, ftps and the "
                               "--starttls protocols"},
        {"smtp://", empty},
        {"smtp:///path", empty},
        {"imap://127.0.0.1:0", "port 0 is outside 1 to 65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string message;
        // Every refusal must return nothing and leave exactly the expected text in message.
        EXPECT_FALSE(ReadTargetText(c.text, Plain, message).has_value());
        EXPECT_EQ(message, c.message);
    }
}

// A URL's scheme gives the protocol and the default port; a target without one
// takes both from the defaults.
TEST(TargetText, UrlSchemesNameTheProtocolAndItsPort)
{
    // Port 2525 with STARTTLS set to the smtp preamble, showing which schemes override the
    // defaults.
    const TargetDefaults startTlsSmtp{2525, "", {StartTlsChoice::Protocol, PreambleNamed("smtp")}};
    struct Case {
        const char* text;
        const TargetDefaults& defaults;
        const char* address;
        int port;
        std::string starttls; // as StartTlsChoiceName gives it
    };
    // A plaintext scheme sets its STARTTLS protocol and well-known port (smtp 25, imap 143), an
    // explicit port such as :587 replaces that port, and the scheme is read case-blind. A path
    // after the host is ignored. https, imaps and ldaps choose none even when the defaults name
    // smtp, and their own port wins, so https gives 443 over 2525. Without a scheme the port and
    // choice both come from the defaults: auto with Plain, smtp on 2525 with startTlsSmtp.
    const Case cases[] = {
        {"smtp://127.0.0.1", Plain, "127.0.0.1", 25, "smtp"},
        {"smtp://127.0.0.1:587", Plain, "127.0.0.1", 587, "smtp"},
        {"SMTP://127.0.0.1", Plain, "127.0.0.1", 25, "smtp"},
        {"imap://127.0.0.1", Plain, "127.0.0.1", 143, "imap"},
        {"pop3://127.0.0.1", Plain, "127.0.0.1", 110, "pop3"},
        {"ldap://[::1]", Plain, "::1", 389, "ldap"},
        {"ldap://[::1]:3389/dc=example,dc=test", Plain, "::1", 3389, "ldap"},
        {"ftp://127.0.0.1/pub/file.txt", Plain, "127.0.0.1", 21, "ftp"},
        {"xmpp://localhost", Plain, "127.0.0.1", 5222, "xmpp"},
        {"postgres://127.0.0.1", Plain, "127.0.0.1", 5432, "postgres"},
        {"mysql://127.0.0.1", Plain, "127.0.0.1", 3306, "mysql"},
        {"rdp://127.0.0.1", Plain, "127.0.0.1", 3389, "rdp"},
        {"lmtp://127.0.0.1", Plain, "127.0.0.1", 24, "lmtp"},
        {"xmpp-server://127.0.0.1", Plain, "127.0.0.1", 5269, "xmpp-server"},
        {" https://127.0.0.1:8443/index.html ", Plain, "127.0.0.1", 8443, "none"},
        {"https://127.0.0.1", startTlsSmtp, "127.0.0.1", 443, "none"},
        {"imaps://127.0.0.1", Plain, "127.0.0.1", 993, "none"},
        {"ldaps://127.0.0.1", Plain, "127.0.0.1", 636, "none"},
        {"127.0.0.1", Plain, "127.0.0.1", 443, "auto"},
        {"127.0.0.1", startTlsSmtp, "127.0.0.1", 2525, "smtp"},
        {"imap://127.0.0.1", startTlsSmtp, "127.0.0.1", 143, "imap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string message;
        const std::optional<TargetBlock> block = ReadTargetText(c.text, c.defaults, message);
        ASSERT_TRUE(block.has_value()) << message;
        // Each text here names one host, so only the block's first target is checked.
        EXPECT_EQ(block->first.address.Text(), c.address);
        EXPECT_EQ(block->first.port, c.port);
        EXPECT_EQ(StartTlsChoiceName(block->first.starttls), c.starttls);
    }
}
