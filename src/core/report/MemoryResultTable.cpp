/*
 * Keeps result rows in a vector guarded by one mutex; each public method holds the lock for its
 * whole call, so a read never sees a half-appended row.
 */
#include "report/MemoryResultTable.h"

namespace {

bool IsColumn(int column)
{
    return column >= 0 && column < ResultColumnCount;
}

} // namespace

int MemoryResultTable::RowCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_rows.size());
}

int MemoryResultTable::AppendRow(const std::string& itemText)
{
    Row row;
    row[ColumnAddress] = itemText;
    // Locking is left to AppendRow(row): taking the non-recursive mutex here as well would
    // deadlock.
    return AppendRow(row);
}

int MemoryResultTable::AppendRow(const Row& row)
{
    std::lock_guard lock(m_mutex);
    m_rows.push_back(row);
    // The index is computed under the same lock as the push, so concurrent appends each get their
    // own index.
    return static_cast<int>(m_rows.size()) - 1;
}

void MemoryResultTable::SetCell(int row, int column, const std::string& text)
{
    std::lock_guard lock(m_mutex);
    // A row or column out of range is ignored without error.
    if (row >= 0 && row < static_cast<int>(m_rows.size()) && IsColumn(column))
        m_rows[row][column] = text;
}

std::string MemoryResultTable::Cell(int row, int column) const
{
    std::lock_guard lock(m_mutex);
    // Out of range yields an empty string, the same as an empty cell.
    if (row >= 0 && row < static_cast<int>(m_rows.size()) && IsColumn(column))
        return m_rows[row][column];
    return {};
}

MemoryResultTable::Row MemoryResultTable::RowAt(int row) const
{
    std::lock_guard lock(m_mutex);
    if (row >= 0 && row < static_cast<int>(m_rows.size()))
        return m_rows[row];
    return {};
}
