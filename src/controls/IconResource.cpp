#include "controls/IconResource.h"

#include <QString>

// The resources are compiled into a static library that nothing else refers to,
// so they are registered here before the first look-up. Q_INIT_RESOURCE declares
// a global function and therefore stays outside any namespace.
static void RegisterResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(vantorel);
        return true;
    }();
    (void)registered;
}

QPixmap LoadIconResource(unsigned id)
{
    if (id == 0)
        return {};
    RegisterResources();
    return QPixmap(QStringLiteral(":/icon/%1.png").arg(id));
}
