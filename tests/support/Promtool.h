#pragma once

#include <string>

// PromtoolProblems runs `promtool check metrics` over text and returns what it
// finds wrong, one problem a line; empty when the text passes. The one lint
// remark that the name vantorel_days_left always draws (a unit other than
// seconds) is left out: that name is fixed.
std::string PromtoolProblems(const std::string& text);
