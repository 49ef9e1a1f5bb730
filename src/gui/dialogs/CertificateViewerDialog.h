#pragma once

#include "cert/CertificateDetails.h"

#include <QDialog>

#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// A read-only view of one certificate: a General page (issued to, issued by,
// validity) and a Details page (every field, the selected one in full below).
// It offers no editing, no import into a certificate store and no trust warning.
class CertificateViewerDialog : public QDialog {
    Q_OBJECT

public:
    // CertificateViewerDialog builds the pages for details under the given title;
    // connection tells how the certificate was read, empty when not known.
    CertificateViewerDialog(QWidget* parent, const QString& title, const CertificateDetails& details,
                            const std::string& connection);

private:
    QWidget* MakeGeneralPage(const CertificateDetails& details, const std::string& connection);
    QWidget* MakeDetailsPage(const CertificateDetails& details);
    QLabel* MakeValueLabel(const char* objectName, const std::string& text);
    void ShowSelectedField();

    QTabWidget* m_tabs = nullptr;
    QLabel* m_issuedToLabel = nullptr;
    QLabel* m_issuedByLabel = nullptr;
    QLabel* m_validFromLabel = nullptr;
    QLabel* m_validToLabel = nullptr;
    QLabel* m_connectionLabel = nullptr;
    QTreeWidget* m_fieldList = nullptr;
    QPlainTextEdit* m_fieldValueText = nullptr;
    QPushButton* m_closeButton = nullptr;
};

// ShowCertificateDialog shows the certificate in the count bytes modally over
// parent, titled "SSL Certificate of " and placeText (address:port), with how it
// was read (connectionText, may be empty) on its General page, and returns when the
// user closes it; it shows nothing when the bytes hold no certificate. It must
// run on the user-interface thread: a worker thread asks that thread to call it.
void ShowCertificateDialog(QWidget* parent, const std::string& placeText, const std::string& connectionText,
                           const unsigned char* bytes, int count);
