/*
 * Puts text on the clipboard and confirms it by reading it back.
 */
#include "desktop/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

bool CopyTextToClipboard(const std::string& text)
{
    // No GUI application object means no clipboard to reach.
    if (qGuiApp == nullptr)
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString plainText = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    clipboard->setText(plainText, QClipboard::Clipboard);
    return clipboard->text(QClipboard::Clipboard) == plainText;
}
