#pragma once

#include "report/ResultRow.h"
#include "report/ResultTable.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEnhancedListCtrl;
struct ScanResult;
class UiThreadGate;

// ResultsListTable is the result table over the window's results list. It may be
// used from any thread: every call is carried out on the user-interface thread
// through the gate, and after the dialog is gone it sees an empty list.
class ResultsListTable : public ResultTable {
public:
    // ResultsListTable works on list, which belongs to the dialog and is reached only
    // while the gate is open.
    ResultsListTable(CEnhancedListCtrl* list, std::shared_ptr<UiThreadGate> gate);

    int RowCount() const override;
    int AppendRow(const std::string& itemText) override;
    void SetCell(int row, int column, const std::string& text) override;
    std::string Cell(int row, int column) const override;
    int SelectedRow() const override;

    // AppendScanRow adds the row of a scan that has started and returns its index.
    int AppendScanRow(const ResultRow& cells);
    // FinishScanRow writes what a scan found into its row, which keeps the
    // certificate so that viewing the row shows this very certificate.
    void FinishScanRow(int row, const ScanResult& result);
    // Certificate returns the DER bytes a row keeps; empty when it has none.
    std::vector<uint8_t> Certificate(int row) const;
    // Connection returns how the row's certificate was read (ConnectionText).
    std::string Connection(int row) const;

private:
    CEnhancedListCtrl* m_list;
    std::shared_ptr<UiThreadGate> m_gate;
};
