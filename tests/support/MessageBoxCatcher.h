#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

// MessageBoxCatcher answers the message boxes that open while it is armed: it
// records what each shows and presses its OK button, so no person has to.
class MessageBoxCatcher : public QObject {
public:
    struct Shown {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
    };

    MessageBoxCatcher();

    // Caught returns the boxes answered so far.
    const QList<Shown>& Caught() const { return m_caught; }

private:
    void Answer();

    QTimer m_timer;
    QList<Shown> m_caught;
};
