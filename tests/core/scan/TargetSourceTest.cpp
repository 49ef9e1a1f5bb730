/*
 * Drives TargetSource through its inputs and checks, through the Handed recorder, the exact order
 * in which targets and refusals come out. A source takes a list of text and file inputs, defaults
 * for port and server name, a refusal callback and a stream that stands for standard input. Next
 * is called until it returns nothing. The tests cover skipped lines, unreadable files and folders,
 * the dash input, block expansion, order kept while names are looked up ahead, and that a waiting
 * input is read no further than needed.
 */
#include "scan/TargetSource.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <sstream>

#include <unistd.h>

namespace {

// Handed records what a source hands out and refuses, in order, as "given -> address:port"
// and "refused given: message".
struct Handed {
    // Lines are added in the order the callback and Drain see them, so comparing against one
    // expected vector also checks how targets and refusals interleave.
    std::vector<std::string> lines;

    TargetSource::Refused Refused()
    {
        // The callback captures this, so the Handed must outlive the source holding it; each test
        // declares Handed before the source, so it is destroyed after it.
        return [this](const std::string& given, const std::string& message) {
            lines.push_back("refused " + given + ": " + message);
        };
    }

    void Drain(TargetSource& source)
    {
        // Pulls until Next returns an empty optional. The server name is appended after a space
        // only when it is not empty, so literals read with no default name print as just
        // address:port.
        while (const std::optional<GivenTarget> next = source.Next())
            lines.push_back(next->given + " -> " + next->target.address.Text() + ":" + std::to_string(next->target.port)
                            + (next->target.serverName.empty() ? "" : " " + next->target.serverName));
    }
};

} // namespace

TEST(TargetSource, ReadsTextsAndFilesInOrderSkippingCommentsAndBlankLines)
{
    const std::string folder = FreshTestFolder("target-source");
    const std::string file = folder + "targets.txt";
    // The content has a comment, blank lines, a padded line ending in \r\n, an indented comment, a
    // tab-only line, a /30 block, a bad port and a last line with no newline; the expected lines
    // show each is trimmed, skipped or read.
    WriteFileBytes(file, "# the lab\n"
                         "\n"
                         "  127.0.0.2:8443  \r\n"
                         "   # indented comment\n"
                         "192.0.2.0/30\n"
                         "\t\n"
                         "127.0.0.1:70000\n"
                         "[::1]");
    // Never written, so opening it fails with ENOENT and the refusal carries strerror's text for
    // that code.
    const std::string missing = folder + "missing.txt";
    std::istringstream noInput;
    Handed handed;
    // Literals take the default port 636 and server name sni.test; localhost keeps its own name
    // instead.
    TargetSource source({{TargetInput::Text, "localhost"},
                         {TargetInput::File, file},
                         {TargetInput::File, missing},
                         {TargetInput::Text, "192.0.2.9-8"},
                         {TargetInput::Text, "127.0.0.3"}},
                        {636, "sni.test", {}}, handed.Refused(), noInput);
    handed.Drain(source);
    // The missing file is refused only after all of the first file's targets. The bad port refuses
    // just its own line, and the file goes on to [::1].
    const std::vector<std::string> expected = {
        "localhost -> 127.0.0.1:636 localhost",
        "127.0.0.2:8443 -> 127.0.0.2:8443 sni.test",
        "192.0.2.0/30 -> 192.0.2.0:636 sni.test",
        "192.0.2.0/30 -> 192.0.2.1:636 sni.test",
        "192.0.2.0/30 -> 192.0.2.2:636 sni.test",
        "192.0.2.0/30 -> 192.0.2.3:636 sni.test",
        "refused 127.0.0.1:70000: port 70000 is outside 1 to 65535",
        "[::1] -> ::1:636 sni.test",
        "refused " + missing + ": " + std::strerror(ENOENT),
        "refused 192.0.2.9-8: the range ends before it starts",
        "127.0.0.3 -> 127.0.0.3:636 sni.test",
    };
    EXPECT_EQ(handed.lines, expected);
    // Once drained, further calls keep returning nothing.
    EXPECT_FALSE(source.Next().has_value());
}

TEST(TargetSource, DashReadsTheGivenStandardInput)
{
    std::istringstream standardInput("127.0.0.4\n# skipped\n\n  [::1]:8443\n");
    Handed handed;
    // An empty text is refused with the Empty host message, and "-" reads standardInput rather
    // than a file of that name; the empty defaults give port 443 and no server name.
    TargetSource source({{TargetInput::Text, ""}, {TargetInput::File, "-"}, {TargetInput::Text, "127.0.0.5"}}, {},
                        handed.Refused(), standardInput);
    handed.Drain(source);
    const std::vector<std::string> expected = {
        std::string("refused : ") + HostTextErrorMessage(HostTextError::Empty),
        "127.0.0.4 -> 127.0.0.4:443",
        "[::1]:8443 -> ::1:8443",
        "127.0.0.5 -> 127.0.0.5:443",
    };
    EXPECT_EQ(handed.lines, expected);
}

TEST(TargetSource, AFolderIsRefusedLikeAnUnreadableFile)
{
    const std::string folder = FreshTestFolder("target-source-folder");
    std::istringstream noInput;
    Handed handed;
    // The folder's refusal uses EISDIR, and the text after it is still read.
    TargetSource source({{TargetInput::File, folder}, {TargetInput::Text, "127.0.0.6"}}, {}, handed.Refused(),
                        noInput);
    handed.Drain(source);
    const std::vector<std::string> expected = {
        "refused " + folder + ": " + std::strerror(EISDIR),
        "127.0.0.6 -> 127.0.0.6:443",
    };
    EXPECT_EQ(handed.lines, expected);
}

// A /16 is handed out one target at a time, each address once and in order.
TEST(TargetSource, ABlockIsHandedOutAddressByAddress)
{
    std::istringstream noInput;
    // Refusals are ignored because a valid block yields none.
    TargetSource source({{TargetInput::Text, "10.20.30.40/16"}}, {}, [](const std::string&, const std::string&) {},
                        noInput);
    uint32_t count = 0;
    uint32_t expected = 0x0A140000;
    while (const std::optional<GivenTarget> next = source.Next()) {
        // FAIL returns from the test at the first gap, so a broken order is reported once rather
        // than for every later address.
        if (next->target.address.Ipv4() != expected++)
            FAIL() << "out of order at " << next->target.address.Text();
        ++count;
    }
    EXPECT_EQ(count, 65536u);
}

// Texts are read ahead, names looked up several at once, yet every target and
// refusal comes out in the order of the file.
TEST(TargetSource, ReadingAheadKeepsTheOrderOfTheFile)
{
    const std::string folder = FreshTestFolder("target-source-ahead");
    const std::string file = folder + "targets.txt";
    std::string lines;
    std::vector<std::string> expected;
    for (int line = 0; line < 300; ++line) {
        const std::string port = std::to_string(1000 + line);
        switch (line % 3) {
        case 0:
            lines += "localhost:" + port + "\n";
            expected.push_back("localhost:" + port + " -> 127.0.0.1:" + port + " localhost");
            break;
        case 1:
            lines += "127.0.0.9:" + port + "\n";
            expected.push_back("127.0.0.9:" + port + " -> 127.0.0.9:" + port);
            break;
        default:
            lines += "127.0.0.9:7" + port + "\n";
            expected.push_back("refused 127.0.0.9:7" + port + ": port 7" + port + " is outside 1 to 65535");
        }
    }
    WriteFileBytes(file, lines);
    std::istringstream noInput;
    Handed handed;
    TargetSource source({{TargetInput::File, file}, {TargetInput::File, folder + "missing.txt"}}, {}, handed.Refused(),
                        noInput);
    handed.Drain(source);
    // The second file's refusal must follow the last of the first file's 300 results.
    expected.push_back("refused " + folder + "missing.txt: " + std::strerror(ENOENT));
    EXPECT_EQ(handed.lines, expected);
}

// A standard input that gives one line and then waits hands out that target at
// once: reading ahead never waits for input the source does not need yet.
TEST(TargetSource, AWaitingStandardInputIsNotReadAhead)
{
    int ends[2];
    // The write end stays open after one line, so any read past that line blocks until the test
    // closes it.
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "127.0.0.7\n", 10), 10);
    // Opening the read end through /proc/self/fd lets an ifstream read the pipe; this path exists
    // on Linux.
    std::ifstream standardInput("/proc/self/fd/" + std::to_string(ends[0]));
    Handed handed;
    TargetSource source({{TargetInput::File, "-"}}, {}, handed.Refused(), standardInput);
    // Next runs on its own thread, so a source that blocks waiting for more input shows up as a
    // timeout rather than a hung test.
    std::future<std::optional<GivenTarget>> first = std::async(std::launch::async, [&] { return source.Next(); });
    const bool handedAtOnce = first.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Closed before the asserts so that a blocked Next sees end of input and returns. Otherwise
    // the std::async future's destructor, which waits for its task, would hang when an assert
    // returns early.
    close(ends[1]);
    ASSERT_TRUE(handedAtOnce) << "the source waited for more input";
    ASSERT_TRUE(first.get().has_value());
    // With the write end closed the pipe is at its end, so the source has nothing more to hand
    // out.
    EXPECT_FALSE(source.Next().has_value());
    close(ends[0]);
}
