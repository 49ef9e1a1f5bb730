/*
 * Polls every 10 ms for the active modal window or pop-up menu and hands each visible one to
 * answer, counting every hand-over.
 */
#include "support/WindowAnswerer.h"

#include <QApplication>
#include <QWidget>

WindowAnswerer::WindowAnswerer(Kind kind, std::function<void(QWidget*)> answer)
    : m_kind(kind), m_answer(std::move(answer))
{
    connect(&m_timer, &QTimer::timeout, this, &WindowAnswerer::Look);
    m_timer.start(10);
}

void WindowAnswerer::Look()
{
    QWidget* window = m_kind == ModalWindow ? QApplication::activeModalWidget() : QApplication::activePopupWidget();
    // A window still open at the next tick is handed over and counted again, so answer must close
    // it.
    if (window == nullptr || !window->isVisible()) {
        return;
    }
    ++m_answered;
    m_answer(window);
}
