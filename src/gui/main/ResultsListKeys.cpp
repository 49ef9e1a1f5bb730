/*
 * Filters key presses on the list itself. It turns the copy keys, Enter, the menu key or
 * Shift+F10, and Delete into signals. Only those keys are consumed, and every other key reaches
 * the list.
 */
#include "main/ResultsListKeys.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>

ResultsListKeys::ResultsListKeys(QAbstractItemView* list)
    : QObject(list), m_list(list)
{
    m_list->installEventFilter(this);
}

bool ResultsListKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list)
        return false;
    // A platform that turns the menu key into a context menu event of its own is
    // answered by the key press below already.
    if (event->type() == QEvent::ContextMenu)
        return static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is dropped, so keypad Enter and Delete count as plain keys.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    const int code = key->key();
    // Copy goes through the platform's key binding before the modifiers are compared, so any
    // binding the platform gives for copy matches.
    if (key->matches(QKeySequence::Copy)) {
        emit CopyRequested();
    } else if (plain && (code == Qt::Key_Return || code == Qt::Key_Enter)) {
        emit Activated();
    } else if ((plain && code == Qt::Key_Menu) || (modifiers == Qt::ShiftModifier && code == Qt::Key_F10)) {
        emit MenuRequested(MenuPosition());
    } else if (plain && code == Qt::Key_Delete) {
        emit DeleteRequested();
    } else {
        return false;
    }
    return true;
}

QPoint ResultsListKeys::MenuPosition() const
{
    // Without a current row visualRect is invalid and the menu opens at the viewport's top left;
    // with one, the row's bottom left puts the menu just under it.
    const QRect row = m_list->visualRect(m_list->currentIndex());
    return m_list->viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint(0, 0));
}
