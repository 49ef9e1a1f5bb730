/*
 * Tests MemoryResultTable: AppendRow returns each new row's index, taking an address alone or a
 * whole row. SetCell outside the rows or columns does nothing, Cell outside the rows reads empty,
 * unset cells stay empty, and with no selection SelectedRow reads -1.
 */
#include "report/MemoryResultTable.h"

#include <gtest/gtest.h>

TEST(MemoryResultTable, AppendsRowsAndIgnoresCellsOutOfRange)
{
    MemoryResultTable table;
    EXPECT_EQ(table.AppendRow("127.0.0.1"), 0);
    EXPECT_EQ(table.AppendRow("10.0.0.1"), 1);
    table.SetCell(1, ColumnStatus, "done");
    table.SetCell(2, ColumnStatus, "no such row");
    table.SetCell(0, ResultColumnCount, "no such column");
    const ResultRow whole{"192.0.2.1", "443", "subject", "01/02/2020", "03/04/2099", "status"};
    EXPECT_EQ(table.AppendRow(whole), 2);

    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Cell(0, ColumnAddress), "127.0.0.1");
    EXPECT_EQ(table.Cell(1, ColumnStatus), "done");
    EXPECT_EQ(table.RowAt(1), (ResultRow{"10.0.0.1", "", "", "", "", "done"}));
    EXPECT_EQ(table.RowAt(2), whole);
    EXPECT_EQ(table.Cell(3, ColumnStatus), "");
    EXPECT_EQ(table.SelectedRow(), -1);
}
