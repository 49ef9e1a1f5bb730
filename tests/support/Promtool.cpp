/*
 * Writes the text into a fresh test folder and pipes it into promtool through the shell, with its
 * error output merged in. Every output line except the expected remark is kept.
 */
#include "support/Promtool.h"

#include "support/TestFiles.h"

#include <array>
#include <cstdio>
#include <sstream>
#include <sys/wait.h>

namespace {

constexpr const char* DaysLeftRemark = "vantorel_days_left use base unit \"seconds\" instead of \"days\"";

} // namespace

std::string PromtoolProblems(const std::string& text)
{
    const std::string path = FreshTestFolder("promtool") + "metrics.txt";
    WriteFileBytes(path, text);
    const std::string command = "promtool check metrics < '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "promtool did not start";
    std::string output;
    std::array<char, 4096> buffer;
    for (size_t count; (count = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        output.append(buffer.data(), count);
    const int status = pclose(pipe);
    std::istringstream lines(output);
    std::string problems;
    for (std::string line; std::getline(lines, line);) {
        // Only a whole line that matches exactly is dropped; any other wording of the remark
        // counts as a problem.
        if (line != DaysLeftRemark)
            problems += line + "\n";
    }
    // 3 is promtool's status for lint remarks alone; 1 for text it cannot read.
    const bool lintOnly = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3);
    // A failing status with no lines left still yields a problem, so an empty result means the run
    // passed or drew only lint remarks.
    if (!lintOnly && problems.empty())
        problems = "promtool failed with status " + std::to_string(status) + "\n";
    return problems;
}
