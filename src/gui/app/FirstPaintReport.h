#pragma once

#include <QObject>

class QDialog;

// FirstPaintReport, for the start-up benchmark, prints "first-paint rss-kib=N"
// once the dialog has painted for the first time, then closes the dialog.
class FirstPaintReport : public QObject {
public:
    // The environment variable that asks for the report.
    static constexpr const char* EnvironmentSwitch = "VANTOREL_FIRST_PAINT_EXIT";

    explicit FirstPaintReport(QDialog* dialog);

    // eventFilter watches the dialog for its first paint.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Report();

    QDialog* m_dialog;
    bool m_painted = false;
};
