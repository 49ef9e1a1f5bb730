#include "app/IconResource.h"

#include <QString>

// Q_INIT_RESOURCE declares a global function and therefore stays outside any namespace.
void RegisterIconResources()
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
    RegisterIconResources();
    return QPixmap(QStringLiteral(":/icon/%1.png").arg(id));
}
