#pragma once

#include "cert/CertificateTrust.h"
#include "report/ResultRow.h"
#include "report/ResultTable.h"

#include <cstdint>
#include <memory>
#include <optional>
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
    // SelectedRow is the current row when it is selected, else the first selected row.
    int SelectedRow() const override;
    // SelectedRows returns the indexes of the selected rows, top to bottom.
    std::vector<int> SelectedRows() const;

    // AppendScanRow adds the row of a scan that has started and returns its id, which
    // stays the row's while rows are sorted or removed (an index would not).
    int AppendScanRow(const ResultRow& cells);
    // RestartScanRow makes the row of that id the row of a scan started again, as
    // AppendScanRow would have made it, and returns the id; a row no longer there
    // is appended anew, under a new id.
    int RestartScanRow(int rowId, const ResultRow& cells);
    // RowId returns the id of a scan's row at an index, -1 for none.
    int RowId(int row) const;
    // FinishScanRow writes what a scan found into the row of that id, if it is still
    // there; the row keeps the result, so that viewing it shows this very chain and
    // a report or a rescan has all of it, and sort keys for its port and dates.
    void FinishScanRow(int rowId, ScanResult result);
    // Result returns what the row's scan found; nothing while it scans.
    std::shared_ptr<const ScanResult> Result(int row) const override;
    // Chain returns the DER certificates a row keeps, leaf first; empty when it has none.
    CertificateChain Chain(int row) const;
    // Trust returns what the scan made of the row's chain; nothing when it was not checked.
    std::optional<CertificateTrust> Trust(int row) const;
    // Connection returns how the row's certificate was read (ConnectionText).
    std::string Connection(int row) const;

private:
    CEnhancedListCtrl* m_list;
    std::shared_ptr<UiThreadGate> m_gate;
};
