#pragma once

#include <QObject>
#include <QString>

class QAbstractItemView;

// ListFileDrop lets a file be dropped onto a list: it accepts a drag that
// carries a local file while it is enabled and reports the file dropped.
class ListFileDrop : public QObject {
    Q_OBJECT

public:
    // ListFileDrop watches list, whose child it becomes.
    explicit ListFileDrop(QAbstractItemView* list);

    // SetEnabled turns the taking of drops on or off; a drop refused leaves the
    // dragging program to show that it was not taken.
    void SetEnabled(bool enabled) { m_enabled = enabled; }

signals:
    // FileDropped tells the path of the local file dropped; of several, the first.
    void FileDropped(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* m_viewport;
    bool m_enabled = true;
};
