#include "report/AtomicFile.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

// The new contents replace the old whole, the file is readable by all, and no
// temporary file stays beside it.
TEST(AtomicFile, ReplacesTheFileWholeAndLeavesNothingBeside)
{
    const std::string folder = FreshTestFolder("atomic-file");
    const std::string path = folder + "certs.prom";
    WriteFileBytes(path, std::string(100000, 'o'));
    std::string message;
    ASSERT_TRUE(WriteFileAtomically(path, "new\n", message)) << message;
    EXPECT_EQ(ReadFileBytes(path), "new\n");
    EXPECT_EQ(FileMode(path) & 0777, 0644u);
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"certs.prom"});
}

// A folder that does not exist fails with a message that names the path.
TEST(AtomicFile, MissingFolderFailsWithAMessage)
{
    const std::string path = FreshTestFolder("atomic-missing") + "no/such/certs.prom";
    std::string message;
    EXPECT_FALSE(WriteFileAtomically(path, "text", message));
    EXPECT_NE(message.find("no/such/certs.prom"), std::string::npos) << message;
}
