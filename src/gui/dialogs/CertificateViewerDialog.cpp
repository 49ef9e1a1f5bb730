#include "dialogs/CertificateViewerDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The full value of a field; the list column shows it on one line.
constexpr int FullValueRole = Qt::UserRole;

QString Text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

} // namespace

CertificateViewerDialog::CertificateViewerDialog(QWidget* parent, const QString& title,
                                                 const CertificateDetails& details, const std::string& connection)
    : QDialog(parent)
{
    setObjectName("CertificateViewerDialog");
    setWindowTitle(title);
    resize(540, 580);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("m_tabs");
    m_tabs->addTab(MakeGeneralPage(details, connection), "General");
    m_tabs->addTab(MakeDetailsPage(details), "Details");

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_closeButton = buttons->button(QDialogButtonBox::Close);
    m_closeButton->setObjectName("m_closeButton");
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
}

QWidget* CertificateViewerDialog::MakeGeneralPage(const CertificateDetails& details, const std::string& connection)
{
    auto* page = new QWidget;
    auto* heading = new QLabel("Certificate Information", page);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);

    m_issuedToLabel = MakeValueLabel("m_issuedToLabel", details.issuedTo);
    m_issuedByLabel = MakeValueLabel("m_issuedByLabel", details.issuedBy);
    m_validFromLabel = MakeValueLabel("m_validFromLabel", details.validFrom);
    m_validToLabel = MakeValueLabel("m_validToLabel", details.validTo);

    auto* form = new QFormLayout;
    form->addRow("Issued to:", m_issuedToLabel);
    form->addRow("Issued by:", m_issuedByLabel);
    form->addRow("Valid from:", m_validFromLabel);
    form->addRow("Valid to:", m_validToLabel);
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
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QWidget* CertificateViewerDialog::MakeDetailsPage(const CertificateDetails& details)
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
    for (const auto& field : details.fields) {
        const QString value = Text(field.value);
        auto* item = new QTreeWidgetItem(m_fieldList, {Text(field.name), value.simplified()});
        item->setData(1, FullValueRole, value);
    }
    m_fieldList->header()->resizeSection(0, 250);

    m_fieldValueText = new QPlainTextEdit(page);
    m_fieldValueText->setObjectName("m_fieldValueText");
    m_fieldValueText->setReadOnly(true);
    connect(m_fieldList, &QTreeWidget::currentItemChanged, this, &CertificateViewerDialog::ShowSelectedField);
    m_fieldList->setCurrentItem(m_fieldList->topLevelItem(0));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_fieldList, 3);
    layout->addWidget(m_fieldValueText, 2);
    return page;
}

void CertificateViewerDialog::ShowSelectedField()
{
    const QTreeWidgetItem* item = m_fieldList->currentItem();
    m_fieldValueText->setPlainText(item != nullptr ? item->data(1, FullValueRole).toString() : QString());
}

void ShowCertificateDialog(QWidget* parent, const std::string& placeText, const std::string& connectionText,
                           const unsigned char* bytes, int count)
{
    const auto details = ReadCertificateDetails(bytes, count);
    if (!details)
        return;
    // Held by a guard, not on the stack: should the parent go while the dialog
    // runs, it takes the dialog with it and the guard turns null.
    QPointer<CertificateViewerDialog> dialog =
        new CertificateViewerDialog(parent, Text("SSL Certificate of " + placeText), *details, connectionText);
    dialog->exec();
    delete dialog;
}
