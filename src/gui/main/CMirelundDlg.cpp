#include "main/CMirelundDlg.h"

#include "app/AppResources.h"
#include "dialogs/CAboutDlg.h"
#include "widgets/DialogUnits.h"
#include "main/ScanThread.h"
#include "main/SettingsStore.h"
#include "main/TargetField.h"
#include "main/UiThreadGate.h"
#include "app/VersionCheckThread.h"
#include "update/VersionCheck.h"
#include "dialogs/ViewCertificateThread.h"
#include "widgets/CStaticHyperLink.h"
#include "widgets/CxShadeButton.h"
#include "widgets/DialogFont.h"
#include "dialogs/ErrorMessage.h"
#include "main/MainDialogButtons.h"
#include "main/MainDialogLinks.h"
#include "desktop/Clipboard.h"
#include "scan/HostRules.h"
#include "widgets/CEnhancedListCtrl.h"
#include "report/CellText.h"
#include "report/CopyRowText.h"
#include "report/ReportBanner.h"
#include "dialogs/ReportCommand.h"
#include "main/ResultsListClicks.h"
#include "main/ResultsListKeys.h"
#include "main/ResultsListSetup.h"

#include "BuildSettings.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QRadioButton>

#include <algorithm>
#include <climits>
#include <optional>
#include <thread>

namespace {

const char* const StopScanCaption = "Stop Scan";
const char* const StartScanCaption = "Start Scan";
// A click enables View Cert for a subject of this many characters; a double click
// opens the viewer for any subject at all.
const std::size_t ViewCertClickMinimum = 2;
const std::size_t ViewCertDoubleClickMinimum = 1;

QLabel* PlaceRightAlignedLabel(QWidget* dialog, const char* name, QRect units, const char* text)
{
    auto* label = Place<QLabel>(dialog, name, units, text);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // No background of its own: the dialog's gradient shows behind the text.
    label->setAutoFillBackground(false);
    return label;
}

CStaticHyperLink* PlaceLink(QWidget* dialog, const char* name, QRect units, const char* text)
{
    auto* link = Place<CStaticHyperLink>(dialog, name, units);
    link->setText(text);
    return link;
}

void GrowToText(QWidget* control)
{
    control->resize(std::max(control->width(), control->sizeHint().width()), control->height());
}

}

CMirelundDlg::CMirelundDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_hIcon(ApplicationIcon()),
      m_background(this, DialogTint),
      m_stopScan(std::make_shared<std::atomic<int>>(0)),
      m_uiGate(std::make_shared<UiThreadGate>())
{
    setObjectName("CMirelundDlg");
    setWindowTitle(QString("Vantorel - ") + EnterpriseHostName);
    setFont(DialogFont());
    setFixedSize(DialogUnitsToPixels(0, 0, 468, 322).size());

    CreateControls();
    setWindowIcon(m_hIcon);
    InitControls();
    ConnectListCommands();
    LoadSettings();
    StartVersionCheckThread();
    m_startButton->setFocus();
}

CMirelundDlg::~CMirelundDlg()
{
    // Worker threads still running find the gate closed from here on.
    m_uiGate->Close();
}

void CMirelundDlg::CreateControls()
{
    // Resource order, which is also the tab order.
    m_startButton = Place<CxShadeButton>(this, "m_startButton", {374, 98, 78, 20}, "&Start Scan");
    m_startButton->setDefault(true);
    PlaceRightAlignedLabel(this, "hostCaption", {39, 76, 111, 9}, "Host Name or IP Address:");
    m_hostEdit = Place<QLineEdit>(this, "m_hostEdit", {167, 74, 146, 12});
    m_resultsList = Place<CEnhancedListCtrl>(this, "m_resultsList", {6, 132, 456, 159});
    auto* banner = Place<QLabel>(this, "bannerPicture", {0, 0, 470, 62});
    banner->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const auto bannerFile = BannerBitmapFile();
    QPixmap bannerPicture;
    bannerPicture.loadFromData(bannerFile.data(), static_cast<uint>(bannerFile.size()), "BMP");
    banner->setPixmap(bannerPicture);
    // A group box without a title is only its etched frame; the style's group box
    // would lay a tinted panel over the gradient inside it.
    auto* inputGroup = Place<QFrame>(this, "inputGroup", {6, 61, 456, 64});
    inputGroup->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // Its text is given when the links are set up.
    m_enterpriseLink = Place<CStaticHyperLink>(this, "m_enterpriseLink", {6, 304, 265, 11});
    PlaceRightAlignedLabel(this, "serviceTypeCaption", {90, 107, 60, 8}, "SSL Service Type:");
    m_httpsRadio = Place<QRadioButton>(this, "m_httpsRadio", {167, 108, 32, 8}, "HTTPS");
    m_ldapsRadio = Place<QRadioButton>(this, "m_ldapsRadio", {211, 108, 32, 8}, "LDAPS");
    // The radio mark of this style is wider than the layout allowed for; there is
    // room to their right, so they grow rather than cut their texts.
    GrowToText(m_httpsRadio);
    GrowToText(m_ldapsRadio);
    m_helpLink = PlaceLink(this, "m_helpLink", {388, 51, 47, 9}, "Show Help");
    m_aboutLink = PlaceLink(this, "m_aboutLink", {440, 51, 23, 9}, "About");
    m_versionLink = Place<CStaticHyperLink>(this, "m_versionLink", {7, 52, 231, 9});
    m_clearButton = Place<CxShadeButton>(this, "m_clearButton", {353, 299, 49, 16}, "&Clear All");
    m_viewCertButton = Place<CxShadeButton>(this, "m_viewCertButton", {290, 299, 54, 16}, "&View Cert");
    PlaceRightAlignedLabel(this, "portCaption", {90, 91, 60, 8}, "SSL Port:");
    m_portEdit = Place<QLineEdit>(this, "m_portEdit", {167, 90, 146, 12});
    m_reportButton = Place<CxShadeButton>(this, "m_reportButton", {413, 299, 49, 16}, "Report");
    // Stands in for the enterprise link while a batch runs.
    m_scanProgress = Place<QProgressBar>(this, "m_scanProgress", {6, 304, 265, 11});
    m_scanProgress->setFormat("%v / %m");
    m_scanProgress->hide();

    // The banner and the frame are drawn under the controls they overlap, and
    // must not take their clicks.
    inputGroup->lower();
    banner->lower();

    connect(m_startButton, &QPushButton::clicked, this, &CMirelundDlg::OnStartScan);
    connect(m_httpsRadio, &QRadioButton::clicked, this, &CMirelundDlg::OnHttpsClicked);
    connect(m_ldapsRadio, &QRadioButton::clicked, this, &CMirelundDlg::OnLdapsClicked);
    connect(m_aboutLink, &CStaticHyperLink::activated, this, &CMirelundDlg::OnShowAbout);

    m_resultsTable.emplace(m_resultsList, m_uiGate);
}

void CMirelundDlg::InitControls()
{
    InitResultsList(m_resultsList, m_hIcon);
    SetUpMainDialogButtons(*m_startButton, *m_viewCertButton, *m_clearButton, *m_reportButton);
    m_stopScan->store(0);
    InitMainDialogLinks({m_aboutLink, m_helpLink, m_versionLink, m_enterpriseLink});
    m_clearButton->setEnabled(false);
    m_viewCertButton->setEnabled(false);
    m_reportButton->setEnabled(false);
    m_httpsRadio->setChecked(true);
    m_portEdit->setText("443");
    m_hostEdit->setText(DefaultHostName);
}

void CMirelundDlg::paintEvent(QPaintEvent*)
{
    m_background.Paint();
}

void CMirelundDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CMirelundDlg::StartVersionCheckThread()
{
    if (!VersionCheckEnabled())
        return;
    // Never waited for: a server that keeps the thread must not keep the window.
    std::thread(VersionCheckThreadProc, this, m_uiGate).detach();
}

void CMirelundDlg::SetVersionNotice(const QString& text)
{
    m_versionLink->setText(text);
}

void CMirelundDlg::OnShowAbout()
{
    // A new box each time, so nothing carries over from one opening to the next.
    CAboutDlg about(this);
    about.exec();
}

void CMirelundDlg::LoadSettings()
{
    const StoredSettings stored = ReadStoredSettings();
    if (stored.serverAddress) {
        m_hostEdit->setText(*stored.serverAddress);
    }
    if (stored.port) {
        m_portEdit->setText(*stored.port);
    }
    if (stored.https) {
        m_httpsRadio->setChecked(*stored.https);
        m_ldapsRadio->setChecked(!*stored.https);
    }
}

void CMirelundDlg::SaveSettings()
{
    WriteStoredSettings(m_hostEdit->text(), m_portEdit->text(), m_httpsRadio->isChecked());
}

void CMirelundDlg::OnHttpsClicked()
{
    m_portEdit->setText("443");
}

void CMirelundDlg::OnLdapsClicked()
{
    m_portEdit->setText("636");
}

void CMirelundDlg::OnStartScan()
{
    if (m_startButton->text().compare(StopScanCaption, Qt::CaseInsensitive) == 0) {
        m_stopScan->store(1);
        if (m_batchStop) {
            m_batchStop->Request();
        }
        return;
    }
    m_stopScan->store(0);

    // The targets are read with the port as typed; the port is checked after
    // them, as the one host of old was checked before its port.
    std::string message;
    std::optional<std::vector<TargetBlock>> blocks = ReadTargetField(
        m_hostEdit->text().toStdString(), {ReadPortText(m_portEdit->text().toStdString()), {}}, message);
    if (!blocks) {
        ShowErrorMessage(this, QString::fromStdString(message));
        return;
    }
    // A port outside 1 to 65535 would be shown in the row while another is scanned.
    if (!ReadCheckedPortText(m_portEdit->text().toStdString())) {
        ShowErrorMessage(this, PortRangeMessage);
        return;
    }
    SaveSettings();

    // Stop Scan skips the targets not started and wakes the probes in flight.
    const uint64_t total = TargetCount(*blocks);
    auto stop = std::make_shared<ScanStop>();
    m_batchStop = stop;
    // The button turns into Stop Scan before the thread starts, so a second press
    // that follows at once asks this scan to stop rather than starting another.
    if (total > 1) {
        ShowScanProgress(total);
    }
    EnterScanningState();
    // The scan thread gets its own copy of the targets: it must not read the
    // dialog's members, which may be gone before it ends.
    std::thread(ScanThread, this,
                ScanJob{m_uiGate, *m_resultsTable, m_stopScan, stop, std::move(*blocks), ReadScanJobs(),
                        m_scanProgress})
        .detach();
}

void CMirelundDlg::ShowScanProgress(uint64_t total)
{
    m_scanProgress->setRange(0, static_cast<int>(std::min<uint64_t>(total, INT_MAX)));
    m_scanProgress->setValue(0);
    m_enterpriseLink->hide();
    m_scanProgress->show();
}

void CMirelundDlg::EnterScanningState()
{
    m_httpsRadio->setEnabled(false);
    m_ldapsRadio->setEnabled(false);
    m_clearButton->setEnabled(false);
    m_viewCertButton->setEnabled(false);
    m_reportButton->setEnabled(false);
    m_startButton->setText(StopScanCaption);
    m_scanning = true;
    emit ScanningChanged(true);
}

void CMirelundDlg::LeaveScanningState()
{
    m_httpsRadio->setEnabled(true);
    m_ldapsRadio->setEnabled(true);
    if (m_resultsList->topLevelItemCount() > 0) {
        m_clearButton->setEnabled(true);
        m_reportButton->setEnabled(true);
    }
    m_startButton->setText(StartScanCaption);
    m_batchStop.reset();
    m_scanProgress->hide();
    m_enterpriseLink->show();
    m_scanning = false;
    emit ScanningChanged(false);
}

void CMirelundDlg::ConnectListCommands()
{
    m_copyRowBitmap = QPixmap(":/bitmap/150.png");
    m_listMenuPopup = new QMenu("Menu", this);
    m_listMenuPopup->setObjectName("m_listMenuPopup");
    m_listMenuPopup->addAction(QIcon(m_copyRowBitmap), "Copy Row", this, &CMirelundDlg::OnCopyRow);

    connect(m_viewCertButton, &QPushButton::clicked, this, &CMirelundDlg::OnViewCert);
    connect(m_clearButton, &QPushButton::clicked, this, &CMirelundDlg::OnClearAll);
    connect(m_reportButton, &QPushButton::clicked, this, &CMirelundDlg::OnReport);
    auto* clicks = new ResultsListClicks(m_resultsList);
    connect(clicks, &ResultsListClicks::Clicked, this, &CMirelundDlg::OnListClick);
    connect(clicks, &ResultsListClicks::DoubleClicked, this, &CMirelundDlg::OnListDoubleClick);
    connect(clicks, &ResultsListClicks::RightClicked, this, &CMirelundDlg::OnListRightClick);
    connect(m_resultsList, &QTreeWidget::itemSelectionChanged, this, &CMirelundDlg::OnListClick);
    auto* keys = new ResultsListKeys(m_resultsList);
    connect(keys, &ResultsListKeys::Activated, this, &CMirelundDlg::OnListDoubleClick);
    connect(keys, &ResultsListKeys::MenuRequested, this, &CMirelundDlg::OnListRightClick);
    connect(keys, &ResultsListKeys::CopyRequested, this, &CMirelundDlg::OnCopyRow);
    connect(keys, &ResultsListKeys::DeleteRequested, this, &CMirelundDlg::OnDeleteRows);
}

void CMirelundDlg::StartViewCertificateThread()
{
    std::thread(ViewCertificateThread, ViewCertificateJob{m_uiGate, *m_resultsTable, this, m_viewCertButton}).detach();
}

void CMirelundDlg::OnViewCert()
{
    if (m_resultsTable->SelectedRow() >= 0) {
        StartViewCertificateThread();
    }
}

void CMirelundDlg::OnClearAll()
{
    m_resultsList->clear();
    m_reportButton->setEnabled(false);
}

void CMirelundDlg::OnCopyRow()
{
    std::string lines;
    for (const int row : m_resultsTable->SelectedRows()) {
        if (!lines.empty())
            lines += '\n';
        lines += CopyRowText(*m_resultsTable, row);
    }
    if (!lines.empty())
        CopyTextToClipboard(lines);
}

void CMirelundDlg::OnDeleteRows()
{
    if (m_scanning) {
        return;
    }
    qDeleteAll(m_resultsList->selectedItems());
    if (m_resultsList->topLevelItemCount() == 0) {
        m_reportButton->setEnabled(false);
    }
}

void CMirelundDlg::OnReport()
{
    ReportCommand(this, *m_resultsTable).Run();
}

void CMirelundDlg::OnListClick()
{
    const int row = m_resultsTable->SelectedRow();
    m_viewCertButton->setEnabled(row >= 0 &&
                                 TrimmedCellLength(*m_resultsTable, row, ColumnSubject) >= ViewCertClickMinimum);
}

void CMirelundDlg::OnListDoubleClick()
{
    const int row = m_resultsTable->SelectedRow();
    if (row >= 0 && TrimmedCellLength(*m_resultsTable, row, ColumnSubject) >= ViewCertDoubleClickMinimum) {
        StartViewCertificateThread();
    }
}

void CMirelundDlg::OnListRightClick(const QPoint& globalPosition)
{
    if (m_resultsTable->SelectedRow() >= 0) {
        m_listMenuPopup->exec(globalPosition);
    }
}
