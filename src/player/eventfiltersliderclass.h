#pragma once

#include <QObject>

class Transport;

// Click-to-seek on the position sliders: a left press moves the playback to the point under
// the mouse. The press then goes on to the slider unchanged, so a drag can continue from there.
class eventFilterSliderClass : public QObject
{
    Q_OBJECT
public:
    explicit eventFilterSliderClass(Transport *transport, QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Transport *m_transport;
};
