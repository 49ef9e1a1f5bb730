#include "main/ResultsListTable.h"

#include "main/UiThreadGate.h"
#include "scan/ScanResult.h"
#include "widgets/CEnhancedListCtrl.h"

#include <QByteArray>

namespace {

// Where a row keeps its certificate and how it was read: data of its first cell, out of sight.
constexpr int CertificateRole = Qt::UserRole;
constexpr int ConnectionRole = Qt::UserRole + 1;

bool IsCell(const QTreeWidget* list, int row, int column)
{
    return row >= 0 && row < list->topLevelItemCount() && column >= 0 && column < ResultColumnCount;
}

}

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
        const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
        if (!selected.isEmpty()) {
            row = m_list->indexOfTopLevelItem(selected.first());
        }
    });
    return row;
}

int ResultsListTable::AppendScanRow(const ResultRow& cells)
{
    const int row = AppendRow(cells[ColumnAddress]);
    SetCell(row, ColumnStatus, cells[ColumnStatus]);
    SetCell(row, ColumnPort, cells[ColumnPort]);
    return row;
}

void ResultsListTable::FinishScanRow(int row, const ScanResult& result)
{
    // Address and port stand since the row was added; the status comes last.
    const ResultRow cells = FinishedRow(result);
    for (int column = ColumnSubject; column < ResultColumnCount; ++column) {
        SetCell(row, column, cells[column]);
    }
    m_gate->Run([&] {
        if (IsCell(m_list, row, ColumnAddress) && !result.certificate.empty()) {
            const QByteArray bytes(reinterpret_cast<const char*>(result.certificate.data()),
                                   static_cast<qsizetype>(result.certificate.size()));
            QTreeWidgetItem* item = m_list->topLevelItem(row);
            item->setData(ColumnAddress, CertificateRole, bytes);
            item->setData(ColumnAddress, ConnectionRole, QString::fromStdString(ConnectionText(result)));
        }
    });
}

std::vector<uint8_t> ResultsListTable::Certificate(int row) const
{
    std::vector<uint8_t> certificate;
    m_gate->Run([&] {
        if (IsCell(m_list, row, ColumnAddress)) {
            const QByteArray bytes = m_list->topLevelItem(row)->data(ColumnAddress, CertificateRole).toByteArray();
            certificate.assign(bytes.begin(), bytes.end());
        }
    });
    return certificate;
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
