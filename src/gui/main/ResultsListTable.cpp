#include "main/ResultsListTable.h"

#include "main/RowOutcome.h"

#include "main/UiThreadGate.h"
#include "scan/ScanResult.h"
#include "widgets/CEnhancedListCtrl.h"

#include <QByteArray>
#include <QList>
#include <QVariant>

#include <ctime>

namespace {

// Where a row keeps its chain (a QList<QByteArray>, leaf first), how it was read and
// its trust (a CertificateTrust, unset when not checked) and the id of a scan's row:
// data of its first cell, out of sight.
constexpr int ChainRole = Qt::UserRole;
constexpr int ConnectionRole = Qt::UserRole + 1;
constexpr int TrustRole = Qt::UserRole + 2;
constexpr int RowIdRole = Qt::UserRole + 3;

QByteArray Bytes(const CertificateBytes& der)
{
    return QByteArray(reinterpret_cast<const char*>(der.data()), static_cast<qsizetype>(der.size()));
}

// The chain a result holds; a probe that reports the leaf alone gives a chain of it.
QList<QByteArray> ChainOf(const ScanResult& result)
{
    QList<QByteArray> chain;
    for (const CertificateBytes& der : result.chain)
        chain.append(Bytes(der));
    if (chain.isEmpty() && !result.certificate.empty())
        chain.append(Bytes(result.certificate));
    return chain;
}

QTreeWidgetItem* RowWithId(const QTreeWidget* list, int rowId)
{
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        if (item->data(ColumnAddress, RowIdRole) == rowId)
            return item;
    }
    return nullptr;
}

bool IsCell(const QTreeWidget* list, int row, int column)
{
    return row >= 0 && row < list->topLevelItemCount() && column >= 0 && column < ResultColumnCount;
}

}

ResultsListTable::ResultsListTable(CEnhancedListCtrl* list, std::shared_ptr<UiThreadGate> gate)
    : m_list(list), m_gate(std::move(gate)), m_nextRowId(std::make_shared<int>(0))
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
        rowId = (*m_nextRowId)++;
        QTreeWidgetItem* item = m_list->topLevelItem(m_list->AppendRow(QString::fromStdString(cells[ColumnAddress])));
        item->setData(ColumnAddress, RowIdRole, rowId);
        for (int column : {ColumnStatus, ColumnPort})
            item->setText(column, QString::fromStdString(cells[column]));
        item->setData(ColumnPort, CEnhancedListCtrl::SortKeyRole, item->text(ColumnPort).toInt());
    });
    return rowId;
}

void ResultsListTable::FinishScanRow(int rowId, const ScanResult& result)
{
    // Address and port stand since the row was added; the status comes last.
    const ResultRow cells = FinishedRow(result);
    const QList<QByteArray> chain = ChainOf(result);
    const QIcon icon = OutcomeIcon(OutcomeOf(result));
    const QString toolTip = OutcomeToolTip(result, std::time(nullptr));
    m_gate->Run([&] {
        QTreeWidgetItem* item = RowWithId(m_list, rowId);
        if (item == nullptr)
            return;
        for (int column = ColumnSubject; column < ResultColumnCount; ++column)
            item->setText(column, QString::fromStdString(cells[column]));
        item->setIcon(ColumnAddress, icon);
        for (int column = 0; column < ResultColumnCount; ++column)
            item->setToolTip(column, toolTip);
        if (result.facts) {
            // The cells show month/day/year, which does not sort as text.
            item->setData(ColumnIssueDate, CEnhancedListCtrl::SortKeyRole, qlonglong(result.facts->notBefore));
            item->setData(ColumnExpiryDate, CEnhancedListCtrl::SortKeyRole, qlonglong(result.facts->notAfter));
        }
        if (!chain.isEmpty()) {
            item->setData(ColumnAddress, ChainRole, QVariant::fromValue(chain));
            item->setData(ColumnAddress, ConnectionRole, QString::fromStdString(ConnectionText(result)));
            if (result.trust)
                item->setData(ColumnAddress, TrustRole, QVariant::fromValue(*result.trust));
        }
    });
}

CertificateChain ResultsListTable::Chain(int row) const
{
    CertificateChain chain;
    m_gate->Run([&] {
        if (IsCell(m_list, row, ColumnAddress)) {
            const auto kept = m_list->topLevelItem(row)->data(ColumnAddress, ChainRole).value<QList<QByteArray>>();
            for (const QByteArray& der : kept)
                chain.emplace_back(der.begin(), der.end());
        }
    });
    return chain;
}

std::optional<CertificateTrust> ResultsListTable::Trust(int row) const
{
    std::optional<CertificateTrust> trust;
    m_gate->Run([&] {
        if (IsCell(m_list, row, ColumnAddress)) {
            const QVariant kept = m_list->topLevelItem(row)->data(ColumnAddress, TrustRole);
            if (kept.canConvert<CertificateTrust>())
                trust = kept.value<CertificateTrust>();
        }
    });
    return trust;
}

std::string ResultsListTable::Connection(int row) const
{
    std::string connection;
    m_gate->Run([&] {
        if (IsCell(m_list, row, ColumnAddress)) {
            connection = m_list->topLevelItem(row)->data(ColumnAddress, ConnectionRole).toString().toStdString();
        }
    });
    return connection;
}
