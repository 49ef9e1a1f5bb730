#pragma once

#include "app/MainDialogControls.h"
#include "app/ResultsListTable.h"
#include "controls/DialogBackground.h"

#include <QDialog>
#include <QIcon>

#include <atomic>
#include <memory>
#include <optional>

class QLineEdit;
class QRadioButton;
class UiThreadGate;

// CMirelundDlg is the main window: the host, port and service-type inputs, the
// Start/Stop button, the results list and the buttons and links around it.
class CMirelundDlg : public QDialog {
    Q_OBJECT

public:
    explicit CMirelundDlg(QWidget* parent = nullptr);
    ~CMirelundDlg() override;

    // OnStartScan starts a scan of the host and port typed in, or, while the
    // button reads "Stop Scan", only asks the running scan to stop.
    void OnStartScan();
    // OnHttpsClicked puts the HTTPS port into the port field.
    void OnHttpsClicked();
    // OnLdapsClicked puts the LDAPS port into the port field.
    void OnLdapsClicked();
    // LoadSettings copies the stored host, port and service type into the controls.
    void LoadSettings();
    // SaveSettings stores the host and port texts and the service type.
    void SaveSettings();
    // EnterScanningState locks the controls a scan must not meet and relabels
    // the Start button "Stop Scan".
    void EnterScanningState();
    // LeaveScanningState unlocks them again and restores "Start Scan".
    void LeaveScanningState();
    // WorkerGate lets an observer see when the last worker thread has let go of
    // the dialog's gate.
    std::weak_ptr<const UiThreadGate> WorkerGate() const { return m_uiGate; }
    // SetVersionNotice puts the version check's notice into the version label.
    void SetVersionNotice(const QString& text);

signals:
    // ScanningChanged tells that a scan has locked (true) or unlocked (false) the controls.
    void ScanningChanged(bool scanning);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateControls();
    void InitControls();
    void StartVersionCheckThread();
    void OnShowAbout(int controlId);

    QIcon m_hIcon;
    DialogBackground m_background{this};
    // Shared with the scan threads, which may outlive the dialog.
    std::shared_ptr<std::atomic<int>> m_stopScan;
    std::shared_ptr<UiThreadGate> m_uiGate;

    ShadeButton* m_startButton = nullptr;
    ResultsListControl* m_resultsList = nullptr;
    QLineEdit* m_hostEdit = nullptr;
    QRadioButton* m_httpsRadio = nullptr;
    QRadioButton* m_ldapsRadio = nullptr;
    HyperLinkLabel* m_helpLink = nullptr;
    HyperLinkLabel* m_aboutLink = nullptr;
    HyperLinkLabel* m_versionLink = nullptr;
    ShadeButton* m_clearButton = nullptr;
    ShadeButton* m_viewCertButton = nullptr;
    QLineEdit* m_portEdit = nullptr;
    HyperLinkLabel* m_enterpriseLink = nullptr;
    ShadeButton* m_reportButton = nullptr;

    // The results list as the core sees it; copies go to the scan threads.
    std::optional<ResultsListTable> m_resultsTable;
};
