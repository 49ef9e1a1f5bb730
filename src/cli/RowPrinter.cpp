/*
 * Holds finished rows in a map keyed by target index and prints the unbroken run that starts at
 * m_nextIndex; when unordered, each row prints as it comes. Print sends a row to the writer, then
 * to the report table when there is one, then to the Printed callback.
 */
#include "RowPrinter.h"

#include "report/ResultRow.h"

RowPrinter::RowPrinter(std::unique_ptr<ResultLineWriter> writer, bool unordered, MemoryResultTable* reportRows,
                       std::ostream& out, BeforePrint beforePrint, Printed printed)
    : m_writer(std::move(writer)),
      m_unordered(unordered),
      m_reportRows(reportRows),
      m_out(out),
      m_beforePrint(std::move(beforePrint)),
      m_printed(std::move(printed))
{
}

void RowPrinter::Begin()
{
    m_writer->Begin(m_out);
    m_out.flush();
}

void RowPrinter::Add(uint64_t index, const std::string& given, ScanResult result)
{
    HeldRow row{given, std::move(result)};
    if (m_unordered) {
        m_beforePrint();
        Print(row);
        m_out.flush();
        return;
    }
    m_held.emplace(index, std::move(row));
    // Example: rows 2 and 1 arrive and wait; when 0 comes, rows 0, 1 and 2 print and m_nextIndex
    // becomes 3.
    if (m_held.begin()->first != m_nextIndex)
        return;
    m_beforePrint();
    for (auto next = m_held.begin(); next != m_held.end() && next->first == m_nextIndex; next = m_held.erase(next)) {
        Print(next->second);
        ++m_nextIndex;
    }
    m_out.flush();
}

void RowPrinter::Flush()
{
    if (m_held.empty())
        return;
    m_beforePrint();
    // Rows left here still have gaps before them; they print in index order.
    for (const auto& [index, row] : m_held)
        Print(row);
    m_held.clear();
    m_out.flush();
}

void RowPrinter::End()
{
    m_writer->End(m_out);
    m_out.flush();
}

void RowPrinter::Print(const HeldRow& row)
{
    m_writer->Write(row.given, row.result, std::time(nullptr), m_out);
    if (m_reportRows)
        m_reportRows->AppendRow(FinishedRow(row.result));
    m_printed(row.given, row.result);
}
