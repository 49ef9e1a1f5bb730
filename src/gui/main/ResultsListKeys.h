#pragma once

#include <QObject>
#include <QPoint>

class QAbstractItemView;

// ResultsListKeys reports the keys pressed in a list that its commands react to, and
// keeps them from the list and the dialog: Enter would press the dialog's default
// button, and the list's own Ctrl+C copies a single cell.
class ResultsListKeys : public QObject {
    Q_OBJECT

public:
    // ResultsListKeys watches list, whose child it becomes.
    explicit ResultsListKeys(QAbstractItemView* list);

signals:
    // Activated tells that Enter or Return was pressed.
    void Activated();
    // MenuRequested tells that the menu key or Shift+F10 was pressed; globalPosition
    // is on the current row, or at the top left of the rows area without one.
    void MenuRequested(const QPoint& globalPosition);
    // CopyRequested tells that the copy keys were pressed.
    void CopyRequested();
    // DeleteRequested tells that Delete was pressed.
    void DeleteRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint MenuPosition() const;

    QAbstractItemView* m_list;
};
