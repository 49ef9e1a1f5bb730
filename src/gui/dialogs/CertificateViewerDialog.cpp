/*
 * Shows a certificate chain in a modal viewer: a trust summary, a tree of the certification path,
 * and General and Details tabs for whichever certificate is selected in the tree. The constructor
 * parses every certificate once into m_details, indexed like the chain, and each path item carries
 * its chain index. Selecting an item refills the labels and the field list from that entry, and
 * selecting a field fills the value box. Export writes the selected certificate or the whole chain
 * through the current chooser. ShowCertificateDialog is the entry point and refuses chains whose
 * leaf cannot be read.
 */
#include "dialogs/CertificateViewerDialog.h"

#include "dialogs/CertificateExportChooser.h"
#include "dialogs/ErrorMessage.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The full value of a field; the list column shows it on one line.
constexpr int FullValueRole = Qt::UserRole;
// The index in the chain (leaf first) of a path item's certificate.
constexpr int ChainIndexRole = Qt::UserRole;

// Certificate strings are UTF-8; fromStdString decodes them as such.
QString Text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// Three outcomes: no check ran, trusted, or not trusted with the reason when one was given.
QString TrustText(const std::optional<CertificateTrust>& trust)
{
    if (!trust)
        return "Not checked";
    if (trust->trusted)
        return "Trusted";
    return trust->trustError.empty() ? QString("Not trusted") : "Not trusted: " + Text(trust->trustError);
}

QString NameText(const CertificateTrust& trust)
{
    return (trust.nameMatch ? "Names " : "Does not name ") + Text(trust.checkedName);
}

// Tree text for one certificate: its subject, or a fallback when it could not be read or has no
// subject.
QString PathName(const std::optional<CertificateDetails>& details)
{
    if (!details)
        return "Unreadable certificate";
    return details->issuedTo.empty() ? QString("Unnamed certificate") : Text(details->issuedTo);
}

} // namespace

CertificateViewerDialog::CertificateViewerDialog(QWidget* parent, const QString& title, const CertificateChain& chain,
                                                 const std::optional<CertificateTrust>& trust,
                                                 const std::string& connection)
    : QDialog(parent), m_chain(chain)
{
    setObjectName("CertificateViewerDialog");
    setWindowTitle(title);
    resize(540, 700);
    // Parsed once up front; m_details[i] belongs to m_chain[i], and an unreadable certificate
    // leaves an empty optional there.
    for (const CertificateBytes& der : m_chain)
        m_details.push_back(ReadCertificateDetails(der.data(), static_cast<int>(der.size())));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("m_tabs");
    m_tabs->addTab(MakeGeneralPage(connection), "General");
    m_tabs->addTab(MakeDetailsPage(), "Details");

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_exportButton = buttons->addButton("Export...", QDialogButtonBox::ActionRole);
    m_exportButton->setObjectName("m_exportButton");
    m_closeButton = buttons->button(QDialogButtonBox::Close);
    m_closeButton->setObjectName("m_closeButton");
    connect(m_exportButton, &QPushButton::clicked, this, &CertificateViewerDialog::Export);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeTrustBox(trust));
    layout->addWidget(MakePathBox());
    layout->addWidget(m_tabs, 1);
    layout->addWidget(buttons);
    // The tree's selection signal is connected only after its first item is chosen, so the first
    // fill happens here, once the labels and field list exist.
    ShowSelectedCertificate();
}

QWidget* CertificateViewerDialog::MakeTrustBox(const std::optional<CertificateTrust>& trust)
{
    auto* box = new QWidget;
    m_trustLabel = MakeValueLabel("m_trustLabel", TrustText(trust).toStdString());
    QFont trustFont = m_trustLabel->font();
    trustFont.setBold(true);
    m_trustLabel->setFont(trustFont);
    m_nameLabel = MakeValueLabel("m_nameLabel", trust ? NameText(*trust).toStdString() : std::string());
    // Without a trust result there is no checked name, so that line is hidden.
    m_nameLabel->setVisible(trust.has_value());

    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_trustLabel);
    layout->addWidget(m_nameLabel);
    return box;
}

QWidget* CertificateViewerDialog::MakePathBox()
{
    auto* box = new QGroupBox("Certification path");
    m_pathTree = new QTreeWidget(box);
    m_pathTree->setObjectName("m_pathTree");
    m_pathTree->setHeaderHidden(true);
    m_pathTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pathTree->setSelectionMode(QAbstractItemView::SingleSelection);
    // The chain as the server sent it, its last certificate on top: each item
    // under the one that issued it, down to the leaf.
    QTreeWidgetItem* issuer = nullptr;
    // Counts down from size to 0: for a chain of three, index 2 is the top item, 1 its child and 0
    // the innermost leaf, which ends up as issuer and is selected.
    for (std::size_t index = m_chain.size(); index-- > 0;) {
        auto* item = issuer != nullptr ? new QTreeWidgetItem(issuer) : new QTreeWidgetItem(m_pathTree);
        item->setText(0, PathName(m_details[index]));
        item->setData(0, ChainIndexRole, static_cast<qulonglong>(index));
        issuer = item;
    }
    m_pathTree->expandAll();
    m_pathTree->setCurrentItem(issuer);
    connect(m_pathTree, &QTreeWidget::currentItemChanged, this, &CertificateViewerDialog::ShowSelectedCertificate);

    auto* layout = new QVBoxLayout(box);
    layout->addWidget(m_pathTree);
    // Caps the path box so the tabs below, added with stretch 1, take the remaining height.
    box->setMaximumHeight(160);
    return box;
}

QWidget* CertificateViewerDialog::MakeGeneralPage(const std::string& connection)
{
    auto* page = new QWidget;
    auto* heading = new QLabel("Certificate Information", page);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);

    m_issuedToLabel = MakeValueLabel("m_issuedToLabel");
    m_issuedByLabel = MakeValueLabel("m_issuedByLabel");
    m_validFromLabel = MakeValueLabel("m_validFromLabel");
    m_validToLabel = MakeValueLabel("m_validToLabel");

    auto* form = new QFormLayout;
    form->addRow("Issued to:", m_issuedToLabel);
    form->addRow("Issued by:", m_issuedByLabel);
    form->addRow("Valid from:", m_validFromLabel);
    form->addRow("Valid to:", m_validToLabel);
    // The connection row appears only when a description was given.
    if (!connection.empty()) {
        m_connectionLabel = MakeValueLabel("m_connectionLabel", connection);
        form->addRow("Read over:", m_connectionLabel);
    }

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QLabel* CertificateViewerDialog::MakeValueLabel(const char* objectName, const std::string& text)
{
    auto* label = new QLabel;
    label->setObjectName(objectName);
    // Certificate texts come from the scanned host: never read them as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(Text(text));
    // Long values wrap and can be selected and copied with the mouse, but not edited.
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QWidget* CertificateViewerDialog::MakeDetailsPage()
{
    auto* page = new QWidget;
    m_fieldList = new QTreeWidget(page);
    m_fieldList->setObjectName("m_fieldList");
    m_fieldList->setColumnCount(2);
    m_fieldList->setHeaderLabels({"Field", "Value"});
    m_fieldList->setRootIsDecorated(false);
    m_fieldList->setUniformRowHeights(true);
    m_fieldList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fieldList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_fieldList->header()->resizeSection(0, 250);

    m_fieldValueText = new QPlainTextEdit(page);
    m_fieldValueText->setObjectName("m_fieldValueText");
    m_fieldValueText->setReadOnly(true);
    connect(m_fieldList, &QTreeWidget::currentItemChanged, this, &CertificateViewerDialog::ShowSelectedField);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_fieldList, 3);
    layout->addWidget(m_fieldValueText, 2);
    return page;
}

void CertificateViewerDialog::ShowSelectedCertificate()
{
    const QTreeWidgetItem* item = m_pathTree->currentItem();
    // Falls back to index 0, the leaf, when nothing is selected; at on m_details needs a non-empty
    // chain, which ShowCertificateDialog ensures.
    const std::size_t index = item != nullptr ? item->data(0, ChainIndexRole).toULongLong() : 0;
    // An unreadable certificate shows as empty labels and an empty field list.
    const CertificateDetails details = m_details.at(index).value_or(CertificateDetails{});
    m_issuedToLabel->setText(Text(details.issuedTo));
    m_issuedByLabel->setText(Text(details.issuedBy));
    m_validFromLabel->setText(Text(details.validFrom));
    m_validToLabel->setText(Text(details.validTo));

    m_fieldList->clear();
    for (const auto& field : details.fields) {
        const QString value = Text(field.value);
        // The list column shows simplified text, with whitespace runs and line breaks folded to
        // single spaces; the untouched value goes under FullValueRole for the box below.
        auto* fieldItem = new QTreeWidgetItem(m_fieldList, {Text(field.name), value.simplified()});
        fieldItem->setData(1, FullValueRole, value);
    }
    // Selects the first field, or none when the list is empty.
    m_fieldList->setCurrentItem(m_fieldList->topLevelItem(0));
    // Called directly because clearing and reselecting need not emit currentItemChanged, for
    // instance when the list stays empty, and the value box must not keep the previous
    // certificate's text.
    ShowSelectedField();
}

void CertificateViewerDialog::ShowSelectedField()
{
    const QTreeWidgetItem* item = m_fieldList->currentItem();
    // Empty when no field is selected.
    m_fieldValueText->setPlainText(item != nullptr ? item->data(1, FullValueRole).toString() : QString());
}

void CertificateViewerDialog::Export()
{
    const std::optional<CertificateExportChoice> choice = CertificateExportChooser::Current().Choose(this);
    // Nothing is written when the user cancels.
    if (!choice)
        return;
    const std::size_t selected = m_pathTree->currentItem()->data(0, ChainIndexRole).toULongLong();
    const QByteArray bytes = ExportBytes(m_chain, selected, choice->format);
    // Written beside the target and renamed over it, so a failed write leaves no half a file.
    QSaveFile file(choice->path);
    // A short write counts as failure; commit then never runs, and QSaveFile discards its
    // temporary file when destroyed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // The message names the path with the platform's separators and Qt's description of the
        // error.
        ShowErrorMessage(this, QString("The certificate could not be saved as %1: %2")
                                   .arg(QDir::toNativeSeparators(choice->path), file.errorString()));
    }
}

void ShowCertificateDialog(QWidget* parent, const std::string& placeText, const std::string& connectionText,
                           const CertificateChain& chain, const std::optional<CertificateTrust>& trust)
{
    // Returns without showing anything when the chain is empty or its leaf cannot be parsed.
    if (chain.empty() || !ReadCertificateDetails(chain.front().data(), static_cast<int>(chain.front().size())))
        return;
    // Held by a guard, not on the stack: should the parent go while the dialog
    // runs, it takes the dialog with it and the guard turns null.
    QPointer<CertificateViewerDialog> dialog =
        new CertificateViewerDialog(parent, Text("SSL Certificate of " + placeText), chain, trust, connectionText);
    // Blocks in a nested event loop until the dialog closes.
    dialog->exec();
    // Deleting a null QPointer does nothing, so this also covers a dialog already destroyed with
    // its parent.
    delete dialog;
}
