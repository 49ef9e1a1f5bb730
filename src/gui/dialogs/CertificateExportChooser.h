#pragma once

#include "dialogs/CertificateExport.h"

#include <QString>

#include <optional>

class QWidget;

// What the user chose for an export: the file path and what to write there.
struct CertificateExportChoice {
    QString path;
    CertificateExportFormat format = CertificateExportFormat::Pem;
};

// CertificateExportChooser asks the user where to export a certificate and in
// which format. One instance is in use per process; tests replace it to choose
// without a person.
class CertificateExportChooser {
public:
    virtual ~CertificateExportChooser() = default;

    // Choose asks modally over parent; nullopt when the user does not confirm.
    virtual std::optional<CertificateExportChoice> Choose(QWidget* parent) = 0;

    // Current returns the chooser in use: the save dialog unless one was installed.
    static CertificateExportChooser& Current();
    // Install makes chooser the one in use (nullptr restores the save dialog) and
    // returns the one it replaces, nullptr for the save dialog.
    static CertificateExportChooser* Install(CertificateExportChooser* chooser);
};
