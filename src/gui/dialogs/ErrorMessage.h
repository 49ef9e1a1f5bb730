#pragma once

class QString;
class QWidget;

// ShowErrorMessage shows text in a modal message box owned by owner, with the
// caption "Vantorel", the error icon and one OK button, and returns when it closes.
void ShowErrorMessage(QWidget* owner, const QString& text);

// CouldNotOpenAddressText tells that no web browser took address.
QString CouldNotOpenAddressText(const QString& address);
