#pragma once

#include "report/ResultTable.h"

#include <cstddef>
#include <string>

// ReadCellText returns one cell as a fixed cell buffer of the list would hold it:
// at most limit bytes, cut back so that no UTF-8 sequence is split.
std::string ReadCellText(const ResultTable& table, int row, int column, std::size_t limit);

// TrimmedCellLength returns how many characters a cell has once white space is
// stripped from both ends.
std::size_t TrimmedCellLength(const ResultTable& table, int row, int column);
