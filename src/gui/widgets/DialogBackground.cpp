#include "widgets/DialogBackground.h"

#include "RenderShade.h"
#include "widgets/ShadeDraw.h"
#include "widgets/SystemColours.h"

#include <QPainter>
#include <QWidget>

DialogBackground::DialogBackground(QWidget* dialog, ColorRef tint)
    : m_dialog(dialog)
    , m_tint(tint)
{
    m_dialog->setAttribute(Qt::WA_OpaquePaintEvent);
}

void DialogBackground::Paint()
{
    RenderShade(m_surface, ShadeCornerCube, m_dialog->width(), m_dialog->height(), m_tint,
                SystemShadeColours());
    QPainter painter(m_dialog);
    Draw(m_surface, &painter, 0, 0);
}
