/*
 * Reads cells of a ResultTable, either cut to a byte limit on a UTF-8 boundary or trimmed and
 * counted in characters.
 */
#include "report/CellText.h"

#include "scan/HostRules.h"
#include "util/Utf8Text.h"

std::string ReadCellText(const ResultTable& table, int row, int column, std::size_t limit)
{
    return CutUtf8(table.Cell(row, column), limit);
}

std::size_t TrimmedCellLength(const ResultTable& table, int row, int column)
{
    return CountUtf8Characters(TrimBlanks(table.Cell(row, column)));
}
