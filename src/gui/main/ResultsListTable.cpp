#include "main/ResultsListTable.h"

#include "main/UiThreadGate.h"
#include "widgets/CEnhancedListCtrl.h"

namespace {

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
