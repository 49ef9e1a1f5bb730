#include "report/CopyRowText.h"

#include "report/CellText.h"

namespace {

// Each cell is read through a 1,000-byte buffer, as the list's own cell reads are.
constexpr std::size_t CopyCellLimit = 999;

} // namespace

std::string CopyRowText(const ResultTable& table, int row)
{
    const auto cell = [&](int column) { return ReadCellText(table, row, column, CopyCellLimit); };
    return "Host: " + cell(ColumnAddress) + " ### " + "Sub Name: " + cell(ColumnSubject) + " ### " +
           "Issue Date: " + cell(ColumnIssueDate) + " ### " + "Expiry Date: " + cell(ColumnExpiryDate);
}
