#pragma once

#include <string>

class ResultTable;

// CopyRowText returns the one line that Copy Row puts on the clipboard for a row:
// its address, subject name, issue date and expiry date behind their labels,
// separated by " ### ", without a line end. Port and status are left out.
std::string CopyRowText(const ResultTable& table, int row);
