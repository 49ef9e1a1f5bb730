#pragma once

#include "report/ResultTable.h"

#include <array>
#include <mutex>
#include <vector>

// MemoryResultTable keeps rows in memory, for vantorel-scan and the tests.
// It is safe to use from several threads.
class MemoryResultTable : public ResultTable {
public:
    using Row = std::array<std::string, ResultColumnCount>;

    int RowCount() const override;
    int AppendRow(const std::string& itemText) override;
    void SetCell(int row, int column, const std::string& text) override;
    std::string Cell(int row, int column) const override;
    int SelectedRow() const override;

    // Row returns a copy of one row; an empty row when out of range.
    Row RowAt(int row) const;
    // Select marks a row as selected (-1 for none).
    void Select(int row);
    // Clear removes every row.
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Row> m_rows;
    int m_selectedRow = -1;
};
