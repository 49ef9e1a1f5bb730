#include "widgets/DialogBackground.h"

#include "RenderShade.h"
#include "widgets/ShadeDraw.h"
#include "widgets/SystemColours.h"

#include <QPainter>
#include <QWidget>

namespace {

bool SameColours(const ShadeColours& left, const ShadeColours& right)
{
    return left.highlight == right.highlight && left.face == right.face && left.shadow == right.shadow;
}

} // namespace

DialogBackground::DialogBackground(QWidget* dialog, ColorRef tint)
    : m_dialog(dialog)
    , m_tint(tint)
{
    m_dialog->setAttribute(Qt::WA_OpaquePaintEvent);
}

void DialogBackground::Paint()
{
    // Rendering costs far more than drawing, and a window repaints often (a
    // progress bar, rows arriving): the gradient is rendered again only when the
    // size or the desktop's colours changed.
    const ShadeColours colours = SystemShadeColours();
    if (m_dialog->size() != m_renderedSize || !SameColours(colours, m_renderedColours)) {
        RenderShade(m_surface, ShadeCornerCube, m_dialog->width(), m_dialog->height(), m_tint, colours);
        m_renderedSize = m_dialog->size();
        m_renderedColours = colours;
    }
    QPainter painter(m_dialog);
    Draw(m_surface, &painter, 0, 0);
}
