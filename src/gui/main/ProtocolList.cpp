/*
 * Maps a combo box of protocols to and from Preamble entries. Items show the name in capitals and
 * keep the protocol's own name as data, which is what PreambleNamed and findData match on.
 */
#include "main/ProtocolList.h"

#include "scan/Preamble.h"

#include <QComboBox>

namespace {

const Preamble* CurrentPreamble(const QComboBox* list)
{
    return PreambleNamed(list->currentData().toString().toStdString());
}

} // namespace

void FillProtocolList(QComboBox* list)
{
    for (const Preamble& protocol : Preambles())
        list->addItem(QString::fromLatin1(protocol.name).toUpper(), QString::fromLatin1(protocol.name));
}

StartTlsChoice SelectedProtocol(const QComboBox* list)
{
    const Preamble* protocol = CurrentPreamble(list);
    // No current item, or a name no Preamble has, gives a default StartTlsChoice.
    return protocol ? StartTlsChoice{StartTlsChoice::Protocol, protocol} : StartTlsChoice{};
}

int SelectedProtocolPort(const QComboBox* list)
{
    const Preamble* protocol = CurrentPreamble(list);
    // No current protocol, or one without ports, gives port 0.
    return protocol && !protocol->ports.empty() ? protocol->ports.front() : 0;
}

bool SelectProtocolNamed(QComboBox* list, const QString& name)
{
    const int index = list->findData(name);
    if (index < 0)
        return false;
    list->setCurrentIndex(index);
    return true;
}
