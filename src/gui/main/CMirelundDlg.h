#pragma once

#include "main/ResizeAnchors.h"
#include "main/ResultsListTable.h"
#include "main/ScanThread.h"
#include "widgets/DialogBackground.h"

#include <QDialog>
#include <QIcon>
#include <QPixmap>

#include <cstdint>
#include <memory>
#include <optional>

class CEnhancedListCtrl;
class ListFileDrop;
class QAction;
class CStaticHyperLink;
class CxShadeButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QRadioButton;
class ScanStop;
class UiThreadGate;

// CMirelundDlg is the main window: the host, port and service-type inputs, the
// Start/Stop button, the results list and the buttons and links around it.
class CMirelundDlg : public QDialog {
    Q_OBJECT
    // scanning: a scan runs, and the controls it must not meet are locked.
    Q_PROPERTY(bool scanning READ IsScanning NOTIFY ScanningChanged)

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
    // OnOtherChosen selects "Other" and puts the chosen protocol's port into the port field.
    void OnOtherChosen();
    // LoadSettings copies the stored host, port and service type into the controls.
    void LoadSettings();
    // SaveSettings stores the host and port texts and the service type.
    void SaveSettings();
    // EnterScanningState locks the controls a scan must not meet and relabels
    // the Start button "Stop Scan".
    void EnterScanningState();
    // LeaveScanningState unlocks them again and restores "Start Scan".
    void LeaveScanningState();
    // OnViewCert shows the selected row's certificate in the viewer; without a row
    // that has one it does nothing.
    void OnViewCert();
    // OnClearAll removes every row and leaves the buttons as they are.
    void OnClearAll();
    // OnCopyRow puts the lines of the selected rows on the clipboard, one line each.
    void OnCopyRow();
    // OnDeleteRows removes the selected rows; during a scan it does nothing, as the
    // scan's row must stay for its result.
    void OnDeleteRows();
    // ScanTargetsFile scans every target of a file of one target per line, as
    // vantorel-scan -i reads it; lines that name no port get the port field's.
    // A file that cannot be read, or a port field out of range, is told in a
    // message box and nothing is scanned; lines refused are told after the scan.
    void ScanTargetsFile(const QString& path);
    // OnScanFile asks for a file of targets and scans it.
    void OnScanFile();
    // OnRescan scans the selected rows' targets again, each into its own row.
    void OnRescan();
    // ShowRefusedTargets tells the targets of a batch that could not be scanned.
    void ShowRefusedTargets(const QString& sourceName, const std::vector<RefusedTarget>& refused);
    // OnReport writes the list as a report the user names and opens it.
    void OnReport();
    // OnListClick, run on every change of the selection as well, enables View Cert
    // exactly when the selected row has a certificate.
    void OnListClick();
    // OnListDoubleClick shows the certificate of a row that has one.
    void OnListDoubleClick();
    // OnListRightClick shows the list's menu at globalPosition; the commands on
    // rows need a selected row, the scans no scan running.
    void OnListRightClick(const QPoint& globalPosition);
    // SetVersionNotice puts the version check's notice into the version label.
    void SetVersionNotice(const QString& text);

signals:
    // ScanningChanged tells that the scanning property changed: a scan has locked
    // (true) or unlocked (false) the controls.
    void ScanningChanged(bool scanning);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Escape leaves the window open: it would end the program and lose every row.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Closing the window keeps its size and place and the column widths for the next start.
    void done(int result) override;

private:
    void CreateControls();
    void InitControls();
    void StartVersionCheckThread();
    bool IsScanning() const { return m_scanning; }
    void OnShowAbout();
    void ConnectListCommands();
    void StartViewCertificateThread();
    void ShowScanProgress(uint64_t total);
    void RestoreWindowLayout();
    // TargetDefaultsFor gives what targets that name no port or protocol get: port,
    // and the protocol of the service type.
    TargetDefaults TargetDefaultsFor(int port) const;
    bool SelectedRowHasCertificate() const;
    void SetServiceTypeEnabled(bool enabled);
    void StartScanJob(TargetFeed feed, uint64_t total, std::vector<int> rescanRows, const QString& sourceName);

    QIcon m_hIcon;
    DialogBackground m_background;
    std::shared_ptr<UiThreadGate> m_uiGate;
    // The running scan's stop request, shared with its thread, which may outlive
    // the dialog; none while nothing is scanned.
    std::shared_ptr<ScanStop> m_scanStop;
    bool m_scanning = false;
    ResizeAnchors m_anchors;

    CxShadeButton* m_startButton = nullptr;
    CEnhancedListCtrl* m_resultsList = nullptr;
    QLineEdit* m_hostEdit = nullptr;
    QRadioButton* m_httpsRadio = nullptr;
    QRadioButton* m_ldapsRadio = nullptr;
    QRadioButton* m_otherRadio = nullptr;
    QComboBox* m_protocolList = nullptr;
    CStaticHyperLink* m_helpLink = nullptr;
    CStaticHyperLink* m_aboutLink = nullptr;
    CStaticHyperLink* m_versionLink = nullptr;
    CxShadeButton* m_clearButton = nullptr;
    CxShadeButton* m_viewCertButton = nullptr;
    QLineEdit* m_portEdit = nullptr;
    CStaticHyperLink* m_enterpriseLink = nullptr;
    CxShadeButton* m_reportButton = nullptr;
    QMenu* m_listMenuPopup = nullptr;
    QAction* m_copyRowAction = nullptr;
    QAction* m_rescanAction = nullptr;
    QAction* m_scanFileAction = nullptr;
    ListFileDrop* m_fileDrop = nullptr;
    QProgressBar* m_scanProgress = nullptr;
    QPixmap m_copyRowBitmap;
    QLabel* m_banner = nullptr;
    QPixmap m_bannerPicture;

    // The results list as the core sees it; copies go to the scan threads.
    std::optional<ResultsListTable> m_resultsTable;
};
