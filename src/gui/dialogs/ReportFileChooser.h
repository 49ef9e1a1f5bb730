#pragma once

#include "report/ReportType.h"

#include <QString>

#include <optional>

class QWidget;

// What the user chose for a report: the path as typed and the selected type.
struct ReportChoice {
    QString path;
    ReportType type = ReportType::Html;
};

// ReportFileChooser asks the user where to write a report and in which format.
// One instance is in use per process; tests replace it to choose without a person.
class ReportFileChooser {
public:
    virtual ~ReportFileChooser() = default;

    // Choose asks modally over parent; nullopt when the user does not confirm.
    virtual std::optional<ReportChoice> Choose(QWidget* parent) = 0;

    // Current returns the chooser in use: the save dialog unless one was installed.
    static ReportFileChooser& Current();
    // Install makes chooser the one in use (nullptr restores the save dialog) and
    // returns the one it replaces, nullptr for the save dialog.
    static ReportFileChooser* Install(ReportFileChooser* chooser);
};
