/*
 * Builds the application icon from one compiled-in picture per size, registering the resources
 * first.
 */
#include "app/AppResources.h"

#include "app/IconResource.h"

QIcon ApplicationIcon()
{
    RegisterIconResources();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QString(":/icons/vantorel-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}
