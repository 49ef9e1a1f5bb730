#include "app/AppResources.h"

void RegisterAppResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(vantorel);
        return true;
    }();
    static_cast<void>(registered);
}

QIcon ApplicationIcon()
{
    RegisterAppResources();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QString(":/icons/vantorel-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}
