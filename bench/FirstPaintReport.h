#pragma once

#include <QObject>
#include <QPointer>

class QDialog;

// FirstPaintReport, installed on the application, prints "first-paint rss-kib=N"
// once the main dialog has painted for the first time, then closes the dialog.
class FirstPaintReport : public QObject {
public:
    // eventFilter watches every object's events for the main dialog's first paint.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Report();

    QPointer<QDialog> m_dialog;
};
