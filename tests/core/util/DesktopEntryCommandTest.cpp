/*
 * Checks that DesktopEntryCommand turns the text of a desktop entry and a file path into the
 * argument list that opens the file, or into no command at all. Each table row pairs entry text
 * with the expected list. OddFile holds spaces, a dollar sign, backquotes and double quotes, so a
 * passing row shows the path arrived as one untouched argument, neither split nor expanded. The
 * second test passes a string_view that stops short of the buffer's end, so bytes past the view
 * must not be read.
 */
#include "util/DesktopEntryCommand.h"

#include <gtest/gtest.h>

namespace {

using Command = std::vector<std::string>;

// One table row: label names the row in failure output, and an empty expected means no command may
// be built from the entry.
struct EntryCase {
    const char* label;
    const char* entry;
    std::optional<Command> expected;
};

const std::string OddFile = "/home/u/.cache/Vantorel/my report $HOME `x` \"q\".txt";

TEST(DesktopEntryCommand, BuildsTheCommandWithTheFileAsOneArgument)
{
    // Worked case for the percent row: %i, %c and %k vanish, %% becomes a single percent sign
    // giving --p=100%, and %u takes the file. The six words therefore yield edit, --p=100% and the
    // path.
    const EntryCase cases[] = {
        {"file list code", "[Desktop Entry]\nName=Editor\nExec=gedit %U\n", Command{"gedit", OddFile}},
        {"single file code with options", "[Desktop Entry]\nExec=kate -b %f\n", Command{"kate", "-b", OddFile}},
        {"quoted program path",
         "[Desktop Entry]\nExec=\"/opt/My Editor/edit\" --new-window %F\n",
         Command{"/opt/My Editor/edit", "--new-window", OddFile}},
        {"escapes inside quotes", R"([Desktop Entry]
Exec="ed\\\\it" "a\"b" "\$x" %f
)",
         Command{"ed\\it", "a\"b", "$x", OddFile}},
        {"string escape for a space", "[Desktop Entry]\nExec=\"my\\sedit\" %f\n", Command{"my edit", OddFile}},
        {"no field code appends the file", "[Desktop Entry]\nExec=mousepad\n", Command{"mousepad", OddFile}},
        {"other field codes dropped, percent kept", "[Desktop Entry]\nExec=edit %i %c %k --p=100%% %u\n",
         Command{"edit", "--p=100%", OddFile}},
        {"only the first file code takes the file", "[Desktop Entry]\nExec=edit %f %F\n", Command{"edit", OddFile}},
        {"field code inside an argument", "[Desktop Entry]\nExec=edit --file=%f\n", Command{"edit", "--file=" + OddFile}},
        {"spaces around the key", "[Desktop Entry]\n  Exec = edit  %f \r\n", Command{"edit", OddFile}},
        {"exec of another group ignored",
         "[Desktop Action new]\nExec=edit --new %f\n[Desktop Entry]\nExec=edit %f\n", Command{"edit", OddFile}},
        {"terminal program", "[Desktop Entry]\nExec=vim %F\nTerminal=true\n", std::nullopt},
        {"no exec line", "[Desktop Entry]\nName=Editor\n", std::nullopt},
        {"exec outside the entry group", "Exec=edit %f\n[Desktop Action x]\nExec=edit %f\n", std::nullopt},
        {"unbalanced quote", "[Desktop Entry]\nExec=\"edit %f\n", std::nullopt},
        {"empty exec", "[Desktop Entry]\nExec=\n", std::nullopt},
        {"only field codes", "[Desktop Entry]\nExec=%i %c\n", std::nullopt},
        {"empty text", "", std::nullopt},
    };
    for (const EntryCase& c : cases) {
        // SCOPED_TRACE adds the label to every failure inside the loop, so the report names the
        // row that broke.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(DesktopEntryCommand(c.entry, OddFile), c.expected);
    }
}

TEST(DesktopEntryCommand, ReadsOnlyTheGivenBytes)
{
    const std::string entry = "[Desktop Entry]\nExec=edit %f\nTerminal=true\n";
    // The view ends just before Terminal=true, which would otherwise make the result empty.
    // Getting a command back proves the bytes after the view are ignored, even though they sit in
    // the same buffer.
    const std::string_view cut(entry.data(), entry.find("Terminal"));
    EXPECT_EQ(DesktopEntryCommand(cut, "/tmp/a"), (Command{"edit", "/tmp/a"}));
}

} // namespace
