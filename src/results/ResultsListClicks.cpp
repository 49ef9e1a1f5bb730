#include "results/ResultsListClicks.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMouseEvent>

ResultsListClicks::ResultsListClicks(QAbstractItemView* list) : QObject(list), m_list(list)
{
    m_list->viewport()->installEventFilter(this);
}

bool ResultsListClicks::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list->viewport())
        return false;
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    if (mouse == nullptr)
        return false;
    // The filter sees every event before the list does: the selection of a press
    // is made after this, the handlers of a release see it made.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!m_list->indexAt(mouse->position().toPoint()).isValid() && m_list->selectionModel() != nullptr)
            m_list->selectionModel()->clearSelection();
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton)
            emit Clicked();
        else if (mouse->button() == Qt::RightButton)
            emit RightClicked(mouse->globalPosition().toPoint());
        break;
    case QEvent::MouseButtonDblClick:
        if (mouse->button() == Qt::LeftButton)
            emit DoubleClicked();
        break;
    default:
        break;
    }
    return false;
}
