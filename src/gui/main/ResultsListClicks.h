#pragma once

#include <QObject>
#include <QPoint>

class QAbstractItemView;

// ResultsListClicks reports the mouse clicks on a list's rows area that its
// commands react to. Like a list view of the desktop, a press outside the rows
// leaves no row selected. Selection by keyboard reports nothing.
class ResultsListClicks : public QObject {
    Q_OBJECT

public:
    // ResultsListClicks watches list, whose child it becomes.
    explicit ResultsListClicks(QAbstractItemView* list);

signals:
    // Clicked tells that the left button was released over the rows area.
    void Clicked();
    // DoubleClicked tells that the left button was double-clicked there.
    void DoubleClicked();
    // RightClicked tells that the right button was released there, at globalPosition.
    void RightClicked(const QPoint& globalPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* m_list;
    QObject* m_viewport;
};
