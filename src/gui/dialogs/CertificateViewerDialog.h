#pragma once

#include "cert/CertificateDetails.h"
#include "cert/CertificateTrust.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// A read-only view of the chain a server sent: what a client would make of it
// (trust and name), the certification path with the topmost certificate first
// and the leaf last, and for the certificate selected there a General page
// (issued to, issued by, validity) and a Details page (every field, the selected
// one in full below). Export saves the selected certificate or the chain. It
// offers no editing and no import into a certificate store.
class CertificateViewerDialog : public QDialog {
    Q_OBJECT

public:
    // CertificateViewerDialog shows chain (DER, leaf first, at least one) under
    // the given title with the leaf selected; trust is nothing when the chain was
    // not checked, and connection tells how it was read, empty when not known.
    CertificateViewerDialog(QWidget* parent, const QString& title, const CertificateChain& chain,
                            const std::optional<CertificateTrust>& trust, const std::string& connection);

private:
    QWidget* MakeTrustBox(const std::optional<CertificateTrust>& trust);
    QWidget* MakePathBox();
    QWidget* MakeGeneralPage(const std::string& connection);
    QWidget* MakeDetailsPage();
    QLabel* MakeValueLabel(const char* objectName, const std::string& text = {});
    void ShowSelectedCertificate();
    void ShowSelectedField();
    void Export();

    CertificateChain m_chain;
    // The decoded certificates of m_chain, nothing where bytes do not decode.
    std::vector<std::optional<CertificateDetails>> m_details;

    QLabel* m_trustLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    QTreeWidget* m_pathTree = nullptr;
    QTabWidget* m_tabs = nullptr;
    QLabel* m_issuedToLabel = nullptr;
    QLabel* m_issuedByLabel = nullptr;
    QLabel* m_validFromLabel = nullptr;
    QLabel* m_validToLabel = nullptr;
    QLabel* m_connectionLabel = nullptr;
    QTreeWidget* m_fieldList = nullptr;
    QPlainTextEdit* m_fieldValueText = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

// ShowCertificateDialog shows chain (DER, leaf first) modally over parent, titled
// "SSL Certificate of " and placeText (address:port), with its trust (nothing when
// not checked) and how it was read (connectionText, may be empty), and returns
// when the user closes it; it shows nothing when the chain is empty or its leaf
// holds no certificate. It must run on the user-interface thread: a worker thread
// asks that thread to call it.
void ShowCertificateDialog(QWidget* parent, const std::string& placeText, const std::string& connectionText,
                           const CertificateChain& chain, const std::optional<CertificateTrust>& trust);
