#pragma once

#include "scan/StartTlsChoice.h"

#include <QString>

#include <optional>

class QComboBox;

// FillProtocolList puts one item per protocol that switches to TLS on request
// into list, its name in capitals ("SMTP"), the protocol's own name as its data.
void FillProtocolList(QComboBox* list);
// SelectedProtocol returns the choice of the list's current item.
StartTlsChoice SelectedProtocol(const QComboBox* list);
// SelectedProtocolPort returns the port the list's current protocol uses by default.
int SelectedProtocolPort(const QComboBox* list);
// SelectProtocolNamed makes the item of that protocol current; false when none has the name.
bool SelectProtocolNamed(QComboBox* list, const QString& name);
