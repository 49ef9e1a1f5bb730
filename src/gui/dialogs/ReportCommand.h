#pragma once

class QWidget;
class ResultTable;

// ReportCommand writes every row of the results list as a report the user names
// and then opens it: HTML with the desktop's handler, text and XML in the
// desktop's text editor. A report that cannot be written opens nothing.
class ReportCommand {
public:
    // ReportCommand reports the rows of table; owner is the parent of its dialogs.
    ReportCommand(QWidget* owner, const ResultTable& table);

    // Run asks for the file, writes it, shows the failure message or opens it.
    void Run() const;

private:
    QWidget* m_owner;
    const ResultTable& m_table;
};
