#include "main/ResultsListClicks.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMouseEvent>

ResultsListClicks::ResultsListClicks(QAbstractItemView* list)
    : QObject(list), m_list(list), m_viewport(list->viewport())
{
    m_viewport->installEventFilter(this);
}

bool ResultsListClicks::eventFilter(QObject* watched, QEvent* event)
{
    // Compared by address only: while the list is destroyed, its viewport still
    // gets events and the list is no longer a list.
    if (watched != m_viewport)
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
