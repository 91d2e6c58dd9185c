/*
 * Turns a left press on a QSlider into a seek through Transport, computing the value under the
 * cursor with sliderValueAt from the slider's range, its length and the press position.
 */
#include "player/eventfiltersliderclass.h"

#include <QMouseEvent>
#include <QSlider>

#include "player/sliderseek.h"
#include "player/transport.h"

eventFilterSliderClass::eventFilterSliderClass(Transport *transport, QObject *parent)
    : QObject(parent)
    , m_transport(transport)
{
}

bool eventFilterSliderClass::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses are handled; moves and releases pass on untouched.
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto *slider = qobject_cast<QSlider *>(watched);
    const auto *press = static_cast<QMouseEvent *>(event);
    if (!slider || press->button() != Qt::LeftButton)
        return false;
    const bool horizontal = slider->orientation() == Qt::Horizontal;
    // Vertical sliders grow upward, so the press is measured from the bottom: on a 100-pixel
    // slider, y = 20 gives position 80.
    const int value =
        horizontal ? sliderValueAt(slider->minimum(), slider->maximum(), slider->width(), press->pos().x())
                   : sliderValueAt(slider->minimum(), slider->maximum(), slider->height(),
                                   slider->height() - press->pos().y());
    m_transport->seekFromSlider(slider, value);
    return false;
}
