/*
 * Gives code off the UI thread access to the results list. Every read and write runs through
 * UiThreadGate::Run, whose lambdas write to locals read after Run returns, so Run must finish
 * before returning. A scan row is added by AppendScanRow and found later by its row id, not its
 * position, so rows deleted in between do not send RestartScanRow or FinishScanRow to the wrong
 * row. The finished ScanResult is kept as a shared pointer in the address cell's data, where
 * Result, Chain, Trust and Connection read it.
 */
#include "main/ResultsListTable.h"

#include "main/RowOutcome.h"

#include "main/UiThreadGate.h"
#include "scan/ScanResult.h"
#include "widgets/CEnhancedListCtrl.h"

#include <QVariant>

#include <ctime>

namespace {

// Where a row keeps what its scan found (a KeptResult, unset while it scans): data
// of its first cell, out of sight.
constexpr int ResultRole = Qt::UserRole;

using KeptResult = std::shared_ptr<const ScanResult>;

// The chain a result holds; a probe that reports the leaf alone gives a chain of it.
CertificateChain ChainOf(const ScanResult& result)
{
    // A leaf without a chain gives a one-element chain; with neither, the chain is empty.
    if (result.chain.empty() && !result.certificate.empty())
        return {result.certificate};
    return result.chain;
}

bool IsCell(const QTreeWidget* list, int row, int column)
{
    // Guards cell access: an out-of-range row or column makes SetCell do nothing and Cell return
    // an empty string.
    return row >= 0 && row < list->topLevelItemCount() && column >= 0 && column < ResultColumnCount;
}

}

// Lets the shared pointer be stored in and read back from a QVariant as item data.
Q_DECLARE_METATYPE(KeptResult)

ResultsListTable::ResultsListTable(CEnhancedListCtrl* list, std::shared_ptr<UiThreadGate> gate)
    : m_list(list), m_gate(std::move(gate))
{
}

int ResultsListTable::RowCount() const
{
    int count = 0;
    m_gate->Run([&] { count = m_list->topLevelItemCount(); });
    return count;
}

int ResultsListTable::AppendRow(const std::string& itemText)
{
    int row = -1;
    m_gate->Run([&] { row = m_list->AppendRow(QString::fromStdString(itemText)); });
    return row;
}

void ResultsListTable::SetCell(int row, int column, const std::string& text)
{
    m_gate->Run([&] {
        if (IsCell(m_list, row, column)) {
            m_list->topLevelItem(row)->setText(column, QString::fromStdString(text));
        }
    });
}

std::string ResultsListTable::Cell(int row, int column) const
{
    std::string text;
    m_gate->Run([&] {
        if (IsCell(m_list, row, column)) {
            text = m_list->topLevelItem(row)->text(column).toStdString();
        }
    });
    return text;
}

int ResultsListTable::SelectedRow() const
{
    int row = -1;
    m_gate->Run([&] {
        QTreeWidgetItem* current = m_list->currentItem();
        const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
        // The current item wins only while it is selected; otherwise the first selected item is
        // used, and -1 means nothing is selected.
        if (current != nullptr && current->isSelected()) {
            row = m_list->indexOfTopLevelItem(current);
        } else if (!selected.isEmpty()) {
            row = m_list->indexOfTopLevelItem(selected.first());
        }
    });
    return row;
}

std::vector<int> ResultsListTable::SelectedRows() const
{
    std::vector<int> rows;
    m_gate->Run([&] {
        // Rows are walked in order, so the indices come back ascending.
        for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
            if (m_list->topLevelItem(row)->isSelected())
                rows.push_back(row);
        }
    });
    return rows;
}

int ResultsListTable::AppendScanRow(const ResultRow& cells)
{
    int rowId = -1;
    m_gate->Run([&] {
        // Only address, status and port are filled here; the other cells stay empty until
        // FinishScanRow.
        const int row = m_list->AppendRow(QString::fromStdString(cells[ColumnAddress]));
        rowId = m_list->RowId(row);
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        for (int column : {ColumnStatus, ColumnPort})
            item->setText(column, QString::fromStdString(cells[column]));
        // The port also gets a numeric sort key, so 443 sorts after 80 rather than before it as
        // text would.
        item->setData(ColumnPort, CEnhancedListCtrl::SortKeyRole, item->text(ColumnPort).toInt());
    });
    return rowId;
}

int ResultsListTable::RestartScanRow(int rowId, const ResultRow& cells)
{
    bool found = false;
    m_gate->Run([&] {
        // A row deleted since its id was handed out gives null; the cells then go into a new row
        // and its new id is returned instead.
        QTreeWidgetItem* item = m_list->RowWithId(rowId);
        if (item == nullptr)
            return;
        found = true;
        for (int column = 0; column < ResultColumnCount; ++column) {
            item->setText(column, QString::fromStdString(cells[column]));
            // Old tooltips, the outcome icon, the kept result and the date sort keys are cleared
            // below, so the row looks and sorts like one still scanning and Result gives null for
            // it.
            item->setToolTip(column, {});
        }
        item->setIcon(ColumnAddress, m_list->RowImage());
        item->setData(ColumnAddress, ResultRole, {});
        for (int column : {ColumnIssueDate, ColumnExpiryDate})
            item->setData(column, CEnhancedListCtrl::SortKeyRole, {});
    });
    return found ? rowId : AppendScanRow(cells);
}

void ResultsListTable::FinishScanRow(int rowId, ScanResult result)
{
    // Address and port stand since the row was added; the status comes last.
    const ResultRow cells = FinishedRow(result);
    const QIcon icon = OutcomeIcon(OutcomeOf(result));
    // The tooltip is built against the time at which the scan finishes.
    const QString toolTip = OutcomeToolTip(result, std::time(nullptr));
    m_gate->Run([&] {
        // A row deleted while its scan ran drops the result.
        QTreeWidgetItem* item = m_list->RowWithId(rowId);
        if (item == nullptr)
            return;
        for (int column = ColumnSubject; column < ResultColumnCount; ++column)
            item->setText(column, QString::fromStdString(cells[column]));
        item->setIcon(ColumnAddress, icon);
        for (int column = 0; column < ResultColumnCount; ++column)
            item->setToolTip(column, toolTip);
        // Without facts the date sort keys stay unset, as RestartScanRow left them.
        if (result.facts) {
            // The cells show month/day/year, which does not sort as text.
            item->setData(ColumnIssueDate, CEnhancedListCtrl::SortKeyRole, qlonglong(result.facts->notBefore));
            item->setData(ColumnExpiryDate, CEnhancedListCtrl::SortKeyRole, qlonglong(result.facts->notAfter));
        }
        // Done last because result is moved into the shared pointer here, after its facts were
        // read above.
        item->setData(ColumnAddress, ResultRole, QVariant::fromValue(std::make_shared<const ScanResult>(std::move(result))));
    });
}

int ResultsListTable::RowId(int row) const
{
    int rowId = -1;
    m_gate->Run([&] { rowId = m_list->RowId(row); });
    return rowId;
}

std::shared_ptr<const ScanResult> ResultsListTable::Result(int row) const
{
    KeptResult result;
    m_gate->Run([&] {
        // A row without a result, including one still scanning, gives a null pointer.
        if (IsCell(m_list, row, ColumnAddress))
            result = m_list->topLevelItem(row)->data(ColumnAddress, ResultRole).value<KeptResult>();
    });
    return result;
}

CertificateChain ResultsListTable::Chain(int row) const
{
    const KeptResult result = Result(row);
    // Chain, Trust and Connection each take the result once and give an empty answer when the row
    // has none.
    return result ? ChainOf(*result) : CertificateChain();
}

std::optional<CertificateTrust> ResultsListTable::Trust(int row) const
{
    const KeptResult result = Result(row);
    return result ? result->trust : std::nullopt;
}

std::string ResultsListTable::Connection(int row) const
{
    const KeptResult result = Result(row);
    // Connection text comes only for a result with at least one certificate; otherwise it is
    // empty.
    return result && !ChainOf(*result).empty() ? ConnectionText(*result) : std::string();
}
