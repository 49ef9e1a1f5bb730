#pragma once

#include "report/MemoryResultTable.h"
#include "report/ResultLineWriter.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

// RowPrinter prints the rows of a batch in the order of their targets, each as
// soon as every row before it is out, or as each scan ends when unordered. It
// holds only the rows that wait for an earlier one, and keeps every row for the
// report when one is asked for.
class RowPrinter {
public:
    // BeforePrint runs before rows are written, so a progress line can step aside.
    using BeforePrint = std::function<void()>;
    // Printed is told of each row right after it is written, in the same order.
    using Printed = std::function<void(const std::string& given, const ScanResult& result)>;

    RowPrinter(std::unique_ptr<ResultLineWriter> writer, bool unordered, MemoryResultTable* reportRows,
               std::ostream& out, BeforePrint beforePrint, Printed printed);

    void Begin();
    // Add takes the result of the target of index; Flush prints every held row.
    void Add(uint64_t index, const std::string& given, ScanResult result);
    void Flush();
    // End writes what the format keeps for after the last row.
    void End();

private:
    struct HeldRow {
        std::string given;
        ScanResult result;
    };
    void Print(const HeldRow& row);

    std::unique_ptr<ResultLineWriter> m_writer;
    bool m_unordered;
    MemoryResultTable* m_reportRows;
    std::ostream& m_out;
    BeforePrint m_beforePrint;
    Printed m_printed;
    std::map<uint64_t, HeldRow> m_held;
    uint64_t m_nextIndex = 0;
};
