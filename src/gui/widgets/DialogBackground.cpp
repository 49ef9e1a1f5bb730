#include "widgets/DialogBackground.h"

#include "RenderShade.h"
#include "widgets/ShadeDraw.h"
#include "widgets/SystemColours.h"

#include <QPainter>
#include <QWidget>

namespace {
constexpr ColorRef backgroundTint = 0x00FF00;
}

DialogBackground::DialogBackground(QWidget* dialog)
    : m_dialog(dialog)
{
    m_dialog->setAttribute(Qt::WA_OpaquePaintEvent);
}

void DialogBackground::Paint()
{
    RenderShade(m_surface, ShadeCornerCube, m_dialog->width(), m_dialog->height(), backgroundTint,
                SystemShadeColours());
    QPainter painter(m_dialog);
    Draw(m_surface, &painter, 0, 0);
}
