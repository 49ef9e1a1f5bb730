/*
 * Builds and runs the main scanner window: it places the controls, restores stored settings and
 * layout, and turns Start Scan into Stop Scan while a scan runs. Scans, the certificate viewer and
 * the version check each run on a detached thread. Each thread gets its own copies of what it
 * needs and reaches the widgets only through the shared UiThreadGate, which the destructor closes.
 * EnterScanningState and LeaveScanningState keep the buttons, the file drop and m_scanning in
 * step. Closing the window stores its geometry and column widths.
 */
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
#include "main/ListFileDrop.h"
#include "main/ProtocolList.h"
#include "main/ResultsListSetup.h"
#include "scan/ScanResult.h"

#include "BuildSettings.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QResizeEvent>
#include <QRadioButton>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <optional>
#include <thread>

namespace {

// The Start button's caption is what OnStartScan tests: while it reads Stop Scan, a press asks the
// running scan to stop and does not start another.
const char* const StopScanCaption = "Stop Scan";
const char* const StartScanCaption = "Start Scan";

// Places a caption right-aligned at the top, so its text ends next to the field it names.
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

// WidenedToRight returns picture drawn at least width pixels wide: its last column
// goes on to the right, so a wider window's banner runs to its edge.
QPixmap WidenedToRight(const QPixmap& picture, int width)
{
    // A null picture, or one already wide enough, is returned as it is. For example, a 470-pixel
    // picture for a 900-pixel label becomes 900 wide, and columns 470 to 899 are copies of column
    // 469.
    if (picture.isNull() || width <= picture.width())
        return picture;
    QPixmap widened(width, picture.height());
    QPainter painter(&widened);
    painter.drawPixmap(0, 0, picture);
    const QRect lastColumn(picture.width() - 1, 0, 1, picture.height());
    painter.drawPixmap(QRect(picture.width(), 0, width - picture.width(), picture.height()), picture, lastColumn);
    return widened;
}

// Widens control to its size hint but never narrows it, and leaves its height unchanged.
void GrowToText(QWidget* control)
{
    control->resize(std::max(control->width(), control->sizeHint().width()), control->height());
}

}

// The order of calls matters. The controls must exist before InitControls sets their defaults.
// LoadSettings then overrides those defaults with stored values. RestoreWindowLayout runs after
// the list has its columns, because it compares their count.
CMirelundDlg::CMirelundDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_hIcon(ApplicationIcon()),
      m_background(this, DialogTint),
      m_uiGate(std::make_shared<UiThreadGate>()),
      m_anchors(DialogUnitsToPixels(0, 0, 468, 322).size())
{
    setObjectName("CMirelundDlg");
    setWindowTitle(QString("Vantorel - ") + EnterpriseHostName);
    setFont(DialogFont());
    // The controls are placed for this size; a larger window gives the list the room.
    setMinimumSize(DialogUnitsToPixels(0, 0, 468, 322).size());
    resize(minimumSize());

    CreateControls();
    setWindowIcon(m_hIcon);
    InitControls();
    ConnectListCommands();
    LoadSettings();
    RestoreWindowLayout();
    // Started last, once every control the check may update exists.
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
    // Enter pressed in the host or port field presses this button.
    m_startButton->setDefault(true);
    PlaceRightAlignedLabel(this, "hostCaption", {39, 76, 111, 9}, "Host Name or IP Address:");
    m_hostEdit = Place<QLineEdit>(this, "m_hostEdit", {167, 74, 146, 12});
    m_resultsList = Place<CEnhancedListCtrl>(this, "m_resultsList", {6, 132, 456, 159});
    m_banner = Place<QLabel>(this, "bannerPicture", {0, 0, 470, 62});
    m_banner->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // m_bannerPicture keeps the original width, so every resize widens from it rather than from an
    // already widened copy.
    const auto bannerFile = BannerBitmapFile();
    m_bannerPicture.loadFromData(bannerFile.data(), static_cast<uint>(bannerFile.size()), "BMP");
    m_banner->setPixmap(m_bannerPicture);
    // A group box without a title is only its etched frame; the style's group box
    // would lay a tinted panel over the gradient inside it.
    auto* inputGroup = Place<QFrame>(this, "inputGroup", {6, 61, 456, 64});
    inputGroup->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // Its text is given when the links are set up.
    m_enterpriseLink = Place<CStaticHyperLink>(this, "m_enterpriseLink", {6, 304, 265, 11});
    PlaceRightAlignedLabel(this, "serviceTypeCaption", {90, 107, 60, 8}, "SSL Service Type:");
    m_httpsRadio = Place<QRadioButton>(this, "m_httpsRadio", {167, 108, 32, 8}, "HTTPS");
    m_ldapsRadio = Place<QRadioButton>(this, "m_ldapsRadio", {211, 108, 32, 8}, "LDAPS");
    m_otherRadio = Place<QRadioButton>(this, "m_otherRadio", {255, 108, 32, 8}, "Other:");
    m_protocolList = Place<QComboBox>(this, "m_protocolList", {292, 105, 72, 13});
    FillProtocolList(m_protocolList);
    // The radio mark of this style is wider than the layout allowed for; there is
    // room to their right, so they grow rather than cut their texts.
    GrowToText(m_httpsRadio);
    GrowToText(m_ldapsRadio);
    GrowToText(m_otherRadio);
    m_helpLink = PlaceLink(this, "m_helpLink", {388, 51, 47, 9}, "Show Help");
    m_aboutLink = PlaceLink(this, "m_aboutLink", {440, 51, 23, 9}, "About");
    // Right of the badge and its ribbons, under the banner's subtitle.
    m_versionLink = Place<CStaticHyperLink>(this, "m_versionLink", {70, 50, 231, 10});
    m_clearButton = Place<CxShadeButton>(this, "m_clearButton", {353, 299, 49, 16}, "&Clear All");
    m_viewCertButton = Place<CxShadeButton>(this, "m_viewCertButton", {290, 299, 54, 16}, "&View Cert");
    PlaceRightAlignedLabel(this, "portCaption", {90, 91, 60, 8}, "SSL Port:");
    m_portEdit = Place<QLineEdit>(this, "m_portEdit", {167, 90, 146, 12});
    m_reportButton = Place<CxShadeButton>(this, "m_reportButton", {413, 299, 49, 16}, "Report");
    // Stands in for the enterprise link while a batch runs.
    m_scanProgress = Place<QProgressBar>(this, "m_scanProgress", {6, 304, 265, 11});
    // Shows done over total, e.g. "3 / 10".
    m_scanProgress->setFormat("%v / %m");
    m_scanProgress->hide();

    // The banner and the frame are drawn under the controls they overlap, and
    // must not take their clicks.
    inputGroup->lower();
    m_banner->lower();

    m_anchors.Add(m_banner, ResizeAnchors::Across);
    m_anchors.Add(m_resultsList, ResizeAnchors::Grow);
    // The link and the progress bar occupy the same place, so they take the same anchor.
    for (QWidget* control : std::initializer_list<QWidget*>{m_enterpriseLink, m_scanProgress})
        m_anchors.Add(control, ResizeAnchors::Bottom);
    for (QWidget* control : std::initializer_list<QWidget*>{m_viewCertButton, m_clearButton, m_reportButton})
        m_anchors.Add(control, ResizeAnchors::BottomRight);

    connect(m_startButton, &QPushButton::clicked, this, &CMirelundDlg::OnStartScan);
    connect(m_httpsRadio, &QRadioButton::clicked, this, &CMirelundDlg::OnHttpsClicked);
    connect(m_ldapsRadio, &QRadioButton::clicked, this, &CMirelundDlg::OnLdapsClicked);
    connect(m_otherRadio, &QRadioButton::clicked, this, &CMirelundDlg::OnOtherChosen);
    // Picking a protocol in the list also checks Other and fills in its port, the same as clicking
    // that radio button.
    connect(m_protocolList, &QComboBox::activated, this, &CMirelundDlg::OnOtherChosen);
    connect(m_aboutLink, &CStaticHyperLink::activated, this, &CMirelundDlg::OnShowAbout);

    // Made after the list exists; the scan and viewer threads each receive a copy of this table.
    m_resultsTable.emplace(m_resultsList, m_uiGate);
}

void CMirelundDlg::InitControls()
{
    InitResultsList(m_resultsList, m_hIcon);
    SetUpMainDialogButtons(*m_startButton, *m_viewCertButton, *m_clearButton, *m_reportButton);
    InitMainDialogLinks({m_aboutLink, m_helpLink, m_versionLink, m_enterpriseLink});
    // There is nothing to clear, view or report until results arrive.
    m_clearButton->setEnabled(false);
    m_viewCertButton->setEnabled(false);
    m_reportButton->setEnabled(false);
    // These are the defaults that LoadSettings may then replace.
    m_httpsRadio->setChecked(true);
    m_portEdit->setText("443");
    m_hostEdit->setText(DefaultHostName);
}

void CMirelundDlg::paintEvent(QPaintEvent*)
{
    // Only the background is painted here; the controls draw themselves over it.
    m_background.Paint();
}

void CMirelundDlg::resizeEvent(QResizeEvent* event)
{
    // The controls move first, so the banner is widened to the width it has just been given.
    m_anchors.Apply(event->size());
    m_banner->setPixmap(WidenedToRight(m_bannerPicture, m_banner->width()));
    QDialog::resizeEvent(event);
}

void CMirelundDlg::done(int result)
{
    // Runs on each close, before the base class ends the dialog, so the next start restores this
    // size and these column widths.
    WindowLayout layout{saveGeometry(), {}};
    for (int column = 0; column < m_resultsList->columnCount(); ++column)
        layout.columnWidths.append(m_resultsList->columnWidth(column));
    WriteWindowLayout(layout);
    QDialog::done(result);
}

void CMirelundDlg::RestoreWindowLayout()
{
    const WindowLayout layout = ReadWindowLayout();
    // With nothing stored, the size set in the constructor stays.
    if (!layout.geometry.isEmpty())
        restoreGeometry(layout.geometry);
    // Stored widths are applied only when their count equals the list's column count; otherwise
    // the columns keep their defaults.
    if (layout.columnWidths.size() == m_resultsList->columnCount()) {
        for (int column = 0; column < m_resultsList->columnCount(); ++column)
            m_resultsList->setColumnWidth(column, layout.columnWidths[column]);
    }
}

void CMirelundDlg::keyPressEvent(QKeyEvent* event)
{
    // A bare Escape is consumed so it does not close the window, which a QDialog would otherwise
    // do. Escape with a modifier still goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CMirelundDlg::StartVersionCheckThread()
{
    // When VersionCheckEnabled returns false, no thread starts and the version link keeps its
    // text.
    if (!VersionCheckEnabled())
        return;
    // Never waited for: a server that keeps the thread must not keep the window.
    std::thread(VersionCheckThreadProc, this, m_uiGate).detach();
}

void CMirelundDlg::SetVersionNotice(const QString& text)
{
    m_versionLink->setText(text);
    // As wide and tall as its text: the notice of a long version is wider than its place.
    m_versionLink->resize(m_versionLink->sizeHint().expandedTo(m_versionLink->size()));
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
    // Each stored value replaces the default only when it is present.
    if (stored.serverAddress) {
        m_hostEdit->setText(*stored.serverAddress);
    }
    if (stored.port) {
        m_portEdit->setText(*stored.port);
    }
    if (stored.https) {
        // A stored https of false selects LDAPS.
        m_httpsRadio->setChecked(*stored.https);
        m_ldapsRadio->setChecked(!*stored.https);
    }
    // Other is checked only when the stored protocol name is still in the list; otherwise the
    // HTTPS or LDAPS choice above stands.
    if (stored.startTls && SelectProtocolNamed(m_protocolList, *stored.startTls)) {
        m_otherRadio->setChecked(true);
    }
}

void CMirelundDlg::SaveSettings()
{
    // The protocol is stored only while Other is checked; otherwise an empty string is stored.
    WriteStoredSettings(m_hostEdit->text(), m_portEdit->text(), m_httpsRadio->isChecked(),
                        m_otherRadio->isChecked() ? m_protocolList->currentData().toString() : QString());
}

TargetDefaults CMirelundDlg::TargetDefaultsFor(int port) const
{
    TargetDefaults defaults;
    defaults.port = port;
    // HTTPS and LDAPS leave it to the port; "Other" names the protocol.
    if (m_otherRadio->isChecked())
        defaults.starttls = SelectedProtocol(m_protocolList);
    return defaults;
}

void CMirelundDlg::OnOtherChosen()
{
    m_otherRadio->setChecked(true);
    // Replaces any typed port with the selected protocol's port.
    m_portEdit->setText(QString::number(SelectedProtocolPort(m_protocolList)));
}

void CMirelundDlg::OnHttpsClicked()
{
    // Clicking HTTPS resets the port to 443, overwriting what was typed.
    m_portEdit->setText("443");
}

void CMirelundDlg::OnLdapsClicked()
{
    // Clicking LDAPS resets the port to 636.
    m_portEdit->setText("636");
}

void CMirelundDlg::OnStartScan()
{
    // The comparison ignores case. Here the press only signals the stop handle, if one is held,
    // and returns without scanning.
    if (m_startButton->text().compare(StopScanCaption, Qt::CaseInsensitive) == 0) {
        if (m_scanStop) {
            m_scanStop->Request();
        }
        return;
    }

    // The targets are read with the port as typed; the port is checked after
    // them, as the one host of old was checked before its port.
    std::string message;
    // A rejected host field returns nothing and leaves the reason in message.
    std::optional<std::vector<TargetBlock>> blocks = ReadTargetField(
        m_hostEdit->text().toStdString(), TargetDefaultsFor(ReadPortText(m_portEdit->text().toStdString())), message);
    if (!blocks) {
        ShowErrorMessage(this, QString::fromStdString(message));
        return;
    }
    // A port outside 1 to 65535 would be shown in the row while another is scanned.
    if (!ReadCheckedPortText(m_portEdit->text().toStdString())) {
        ShowErrorMessage(this, PortRangeMessage);
        return;
    }
    // Settings are stored only for a scan that passes both checks.
    SaveSettings();
    // With a total of exactly one, StartScanJob shows no progress bar.
    const uint64_t total = TargetCount(*blocks);
    StartScanJob(FeedOfBlocks(std::move(*blocks)), total, {}, {});
}

void CMirelundDlg::ScanTargetsFile(const QString& path)
{
    // A file dropped or chosen during a scan is ignored.
    if (m_scanning)
        return;
    // Lines that name no port take the port field's, so it must be one.
    const std::optional<int> port = ReadCheckedPortText(m_portEdit->text().toStdString());
    if (!port) {
        ShowErrorMessage(this, PortRangeMessage);
        return;
    }
    // The file is opened only to learn whether it can be read, so that error appears here, before
    // any scan state changes.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowErrorMessage(this, QString("The file of targets \"%1\" cannot be read: %2").arg(path, file.errorString()));
        return;
    }
    file.close();
    // The total is 0 because the lines are not counted in advance; a progress bar range of 0 to 0
    // shows a busy indicator. The path is passed along as the source name.
    StartScanJob(FeedOfFile(QFile::encodeName(path).toStdString(), TargetDefaultsFor(*port)), 0, {}, path);
}

void CMirelundDlg::OnScanFile()
{
    QFileDialog dialog(this, "Scan Targets from File");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({"Target lists (*.txt *.lst *.list)", "All files (*)"});
    // All files is selected by default, so a list with any extension is shown.
    dialog.selectNameFilter("All files (*)");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        ScanTargetsFile(dialog.selectedFiles().first());
}

void CMirelundDlg::OnRescan()
{
    if (m_scanning)
        return;
    std::vector<ScanTarget> targets;
    std::vector<int> rowIds;
    for (const int row : m_resultsTable->SelectedRows()) {
        const std::shared_ptr<const ScanResult> result = m_resultsTable->Result(row);
        const int rowId = m_resultsTable->RowId(row);
        // Rows without a result or a valid row id are skipped; the ids stay in the same order as
        // their targets.
        if (result && rowId >= 0) {
            targets.push_back(result->target);
            rowIds.push_back(rowId);
        }
    }
    // Nothing selected that can be rescanned starts nothing.
    if (targets.empty())
        return;
    const uint64_t total = targets.size();
    StartScanJob(FeedOfTargets(std::move(targets)), total, std::move(rowIds), {});
}

void CMirelundDlg::StartScanJob(TargetFeed feed, uint64_t total, std::vector<int> rescanRows, const QString& sourceName)
{
    // Stop Scan skips the targets not started and wakes the probes in flight.
    auto stop = std::make_shared<ScanStop>();
    // The dialog keeps this handle for OnStartScan, and the scan job gets the same shared object.
    m_scanStop = stop;
    // The button turns into Stop Scan before the thread starts, so a second press
    // that follows at once asks this scan to stop rather than starting another.
    if (total != 1) {
        ShowScanProgress(total);
    }
    EnterScanningState();
    // The scan thread gets its own copy of the targets: it must not read the
    // dialog's members, which may be gone before it ends.
    std::thread(ScanThread, this,
                ScanJob{m_uiGate, *m_resultsTable, stop, std::move(feed), std::move(rescanRows),
                        ReadScanJobs(), m_scanProgress, total, sourceName})
        .detach();
}

void CMirelundDlg::ShowRefusedTargets(const QString& sourceName, const std::vector<RefusedTarget>& refused)
{
    // At most ten refusals are listed. With 14 refused targets, ten lines appear and then "... and
    // 4 more.".
    constexpr size_t ShownAtMost = 10;
    QString text = QString("%1 target(s) of \"%2\" were not scanned:\n").arg(refused.size()).arg(sourceName);
    for (size_t index = 0; index < std::min(refused.size(), ShownAtMost); ++index) {
        text += QString("\n\"%1\": %2")
                    .arg(QString::fromStdString(refused[index].given), QString::fromStdString(refused[index].message));
    }
    if (refused.size() > ShownAtMost)
        text += QString("\n... and %1 more.").arg(refused.size() - ShownAtMost);
    ShowErrorMessage(this, text);
}

void CMirelundDlg::ShowScanProgress(uint64_t total)
{
    // QProgressBar takes int, so a total above INT_MAX is capped at INT_MAX.
    m_scanProgress->setRange(0, static_cast<int>(std::min<uint64_t>(total, INT_MAX)));
    m_scanProgress->setValue(0);
    // The bar takes the enterprise link's place while the scan runs.
    m_enterpriseLink->hide();
    m_scanProgress->show();
}

void CMirelundDlg::SetServiceTypeEnabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_httpsRadio, m_ldapsRadio, m_otherRadio, m_protocolList})
        control->setEnabled(enabled);
}

void CMirelundDlg::EnterScanningState()
{
    SetServiceTypeEnabled(false);
    m_clearButton->setEnabled(false);
    m_viewCertButton->setEnabled(false);
    m_reportButton->setEnabled(false);
    m_startButton->setText(StopScanCaption);
    m_fileDrop->SetEnabled(false);
    // m_scanning is what ScanTargetsFile, OnRescan, OnDeleteRows and the popup menu check.
    m_scanning = true;
    emit ScanningChanged(true);
}

void CMirelundDlg::LeaveScanningState()
{
    SetServiceTypeEnabled(true);
    // Clear and Report come back only when the list has rows; View Cert stays off until a
    // selection turns it on through OnListClick.
    if (m_resultsList->topLevelItemCount() > 0) {
        m_clearButton->setEnabled(true);
        m_reportButton->setEnabled(true);
    }
    m_startButton->setText(StartScanCaption);
    // The handle is dropped together with the Stop Scan caption.
    m_scanStop.reset();
    m_scanProgress->hide();
    m_enterpriseLink->show();
    m_fileDrop->SetEnabled(true);
    m_scanning = false;
    emit ScanningChanged(false);
}

void CMirelundDlg::ConnectListCommands()
{
    m_copyRowBitmap = QPixmap(":/bitmap/150.png");
    // The popup is built once; OnListRightClick enables its entries each time it opens.
    m_listMenuPopup = new QMenu("Menu", this);
    m_listMenuPopup->setObjectName("m_listMenuPopup");
    m_copyRowAction = m_listMenuPopup->addAction(QIcon(m_copyRowBitmap), "Copy Row", this, &CMirelundDlg::OnCopyRow);
    m_rescanAction = m_listMenuPopup->addAction("Rescan", this, &CMirelundDlg::OnRescan);
    m_listMenuPopup->addSeparator();
    m_scanFileAction = m_listMenuPopup->addAction("Scan Targets from File...", this, &CMirelundDlg::OnScanFile);
    m_fileDrop = new ListFileDrop(m_resultsList);
    // A dropped file takes the same path as one chosen from the menu, including the checks for a
    // running scan and the port.
    connect(m_fileDrop, &ListFileDrop::FileDropped, this, &CMirelundDlg::ScanTargetsFile);

    connect(m_viewCertButton, &QPushButton::clicked, this, &CMirelundDlg::OnViewCert);
    connect(m_clearButton, &QPushButton::clicked, this, &CMirelundDlg::OnClearAll);
    connect(m_reportButton, &QPushButton::clicked, this, &CMirelundDlg::OnReport);
    auto* clicks = new ResultsListClicks(m_resultsList);
    connect(clicks, &ResultsListClicks::Clicked, this, &CMirelundDlg::OnListClick);
    connect(clicks, &ResultsListClicks::DoubleClicked, this, &CMirelundDlg::OnListDoubleClick);
    connect(clicks, &ResultsListClicks::RightClicked, this, &CMirelundDlg::OnListRightClick);
    // A selection changed from the keyboard also updates View Cert, not only a mouse click.
    connect(m_resultsList, &QTreeWidget::itemSelectionChanged, this, &CMirelundDlg::OnListClick);
    auto* keys = new ResultsListKeys(m_resultsList);
    connect(keys, &ResultsListKeys::Activated, this, &CMirelundDlg::OnListDoubleClick);
    connect(keys, &ResultsListKeys::MenuRequested, this, &CMirelundDlg::OnListRightClick);
    connect(keys, &ResultsListKeys::CopyRequested, this, &CMirelundDlg::OnCopyRow);
    connect(keys, &ResultsListKeys::DeleteRequested, this, &CMirelundDlg::OnDeleteRows);
}

void CMirelundDlg::StartViewCertificateThread()
{
    // The job holds copies of the gate and the table, so the thread never reads the dialog's
    // members.
    std::thread(ViewCertificateThread, ViewCertificateJob{m_uiGate, *m_resultsTable, this, m_viewCertButton}).detach();
}

void CMirelundDlg::OnViewCert()
{
    // The viewer starts only for a selected row that holds a chain.
    if (SelectedRowHasCertificate()) {
        StartViewCertificateThread();
    }
}

void CMirelundDlg::OnClearAll()
{
    m_resultsList->clear();
    // Every row is removed, so Report has nothing left to write.
    m_reportButton->setEnabled(false);
}

void CMirelundDlg::OnCopyRow()
{
    std::string lines;
    // Selected rows are joined with newlines and no newline follows the last; with no row
    // selected, the clipboard is left untouched.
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
    // Deletion is refused while a scan runs.
    if (m_scanning) {
        return;
    }
    // qDeleteAll frees the selected items, and freeing them removes them from the list.
    qDeleteAll(m_resultsList->selectedItems());
    if (m_resultsList->topLevelItemCount() == 0) {
        m_reportButton->setEnabled(false);
    }
}

void CMirelundDlg::OnReport()
{
    ReportCommand(this, *m_resultsTable).Run();
}

bool CMirelundDlg::SelectedRowHasCertificate() const
{
    const int row = m_resultsTable->SelectedRow();
    // A row counts only when the table reports a non-empty chain for it.
    return row >= 0 && !m_resultsTable->Chain(row).empty();
}

void CMirelundDlg::OnListClick()
{
    m_viewCertButton->setEnabled(SelectedRowHasCertificate());
}

void CMirelundDlg::OnListDoubleClick()
{
    if (SelectedRowHasCertificate()) {
        StartViewCertificateThread();
    }
}

void CMirelundDlg::OnListRightClick(const QPoint& globalPosition)
{
    // Copy Row needs a selected row; Rescan needs one and no running scan; Scan Targets from File
    // needs only no running scan.
    const bool rowSelected = m_resultsTable->SelectedRow() >= 0;
    m_copyRowAction->setEnabled(rowSelected);
    m_rescanAction->setEnabled(rowSelected && !m_scanning);
    m_scanFileAction->setEnabled(!m_scanning);
    // exec blocks until the menu closes or one of its actions runs.
    m_listMenuPopup->exec(globalPosition);
}
