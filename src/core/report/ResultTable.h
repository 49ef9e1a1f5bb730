#pragma once

#include <memory>
#include <string>

struct ScanResult;

// Columns of a result row, in the order the results list shows them.
enum ResultColumn {
    ColumnAddress = 0,
    ColumnPort = 1,
    ColumnSubject = 2,
    ColumnIssueDate = 3,
    ColumnExpiryDate = 4,
    ColumnStatus = 5,
    ResultColumnCount = 6
};

// The results list as the core sees it: the window implements it over its list
// control, vantorel-scan over a vector. Rows are only appended and only removed
// all at once. Implementations may be called from a worker thread and must then
// carry the call out on the thread that owns the rows.
class ResultTable {
public:
    virtual ~ResultTable() = default;

    // RowCount returns the number of rows.
    virtual int RowCount() const = 0;
    // AppendRow adds a row whose address cell is itemText and returns its index.
    virtual int AppendRow(const std::string& itemText) = 0;
    // SetCell sets the text of one cell; rows or columns out of range are ignored.
    virtual void SetCell(int row, int column, const std::string& text) = 0;
    // Cell returns the text of one cell, empty when out of range.
    virtual std::string Cell(int row, int column) const = 0;
    // SelectedRow returns the selected row's index, -1 for none.
    virtual int SelectedRow() const = 0;
    // Result returns what the scan of a row found, when the table keeps it; the
    // machine-readable reports are written from it.
    virtual std::shared_ptr<const ScanResult> Result(int /*row*/) const { return nullptr; }
};
