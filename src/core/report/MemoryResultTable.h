#pragma once

#include "report/ResultRow.h"
#include "report/ResultTable.h"

#include <mutex>
#include <vector>

// MemoryResultTable keeps rows in memory, for vantorel-scan and the tests.
// It is safe to use from several threads.
class MemoryResultTable : public ResultTable {
public:
    using Row = ResultRow;

    int RowCount() const override;
    int AppendRow(const std::string& itemText) override;
    void SetCell(int row, int column, const std::string& text) override;
    std::string Cell(int row, int column) const override;
    // SelectedRow is -1: nothing selects a row of this table.
    int SelectedRow() const override { return -1; }

    // AppendRow adds a row with every cell given and returns its index.
    int AppendRow(const Row& row);
    // RowAt returns a copy of one row; an empty row when out of range.
    Row RowAt(int row) const;

private:
    mutable std::mutex m_mutex;
    std::vector<Row> m_rows;
};
