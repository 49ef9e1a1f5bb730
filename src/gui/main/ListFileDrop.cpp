/*
 * Lets a list view take a file dropped on it from outside. The filter on the list's viewport
 * accepts a drag entering or moving only while enabled and only when the drag carries a local
 * file. On such a drop it emits FileDropped with that file's path. Each drag and drop event is
 * consumed either way, so the view's own drop handling never runs.
 */
#include "main/ListFileDrop.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// Returns the path of the first URL that is a local file; null data, no URLs or only remote URLs
// give an empty string.
QString FirstLocalFile(const QMimeData* data)
{
    if (data == nullptr)
        return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

} // namespace

ListFileDrop::ListFileDrop(QAbstractItemView* list) : QObject(list), m_viewport(list->viewport())
{
    list->setAcceptDrops(true);
    // DropOnly with setAcceptDrops lets drag events reach the viewport, where the filter below
    // decides each one.
    list->setDragDropMode(QAbstractItemView::DropOnly);
    m_viewport->installEventFilter(this);
}

bool ListFileDrop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_viewport)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (m_enabled && !FirstLocalFile(drag->mimeData()).isEmpty())
            drag->acceptProposedAction();
        else
            drag->ignore();
        // Consumed in both cases, so the view cannot override the decision taken here.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = FirstLocalFile(drop->mimeData());
        if (!m_enabled || path.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        emit FileDropped(path);
        return true;
    }
    default:
        return false;
    }
}
