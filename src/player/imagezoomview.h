#pragma once

#include <QGraphicsView>

// Player page 1: the picture of an image item, fitted to the pane.
class ImageZoomView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit ImageZoomView(QWidget *parent = nullptr);

    Qt::AspectRatioMode aspectRatioMode() const { return m_aspect; }
    void setAspectRatioMode(Qt::AspectRatioMode mode) { m_aspect = mode; }
    bool zoomEnabled() const { return m_zoom; }
    void setZoomEnabled(bool on) { m_zoom = on; }
    bool panEnabled() const { return m_pan; }
    void setPanEnabled(bool on) { m_pan = on; }

private:
    Qt::AspectRatioMode m_aspect = Qt::KeepAspectRatio;
    bool m_zoom = true;
    bool m_pan = true;
};
