#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// WindowAnswerer hands each modal window, or each pop-up menu, that opens while it
// is armed to answer, which must close it at once; so a test can look at windows that run
// their own event loop.
class WindowAnswerer : public QObject {
public:
    enum Kind { ModalWindow, PopupMenu };

    WindowAnswerer(Kind kind, std::function<void(QWidget*)> answer);

    // Answered returns how many windows were handed over so far.
    int Answered() const { return m_answered; }

private:
    void Look();

    Kind m_kind;
    std::function<void(QWidget*)> m_answer;
    QTimer m_timer;
    int m_answered = 0;
};
