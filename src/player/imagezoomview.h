#pragma once

#include <QGraphicsView>
#include <QTimer>

#include "player/picturesource.h"

class QGraphicsPixmapItem;

// The player's picture page: one picture fitted into the pane with its proportions kept, enlarged step by
// step with the wheel (or the remote control) and moved around by dragging with the left button.
class ImageZoomView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit ImageZoomView(QWidget *parent = nullptr);

    Qt::AspectRatioMode aspectRatioMode() const { return m_aspect; }
    void setAspectRatioMode(Qt::AspectRatioMode mode) { m_aspect = mode; }
    bool canZoom() const { return m_canZoom; }
    void setZoomEnabled(bool on) { m_canZoom = on; }
    bool canPan() const { return m_canPan; }
    void setPanEnabled(bool on) { m_canPan = on; }

    // Shows the picture fitted; an empty one clears the view.
    void setImage(const QImage &image);
    void setImage(const QPixmap &pixmap);
    // Show a picture decoded from an image blob or file at no more than the size the view can
    // show it at, and again more sharply if the view grows. What is no picture clears the view,
    // writes one line to standard error and returns false.
    bool setImageData(const QByteArray &bytes);
    bool setImageFile(const QString &path);
    // Shows a picture decoded beforehand from source for this view (at no more than
    // largestShownSize() then); decoded again more sharply if the view has grown since.
    void showDecoded(const PictureSource &source, const QPixmap &pixmap);
    // The largest size, in device pixels, the picture can be shown at in this viewport.
    QSize largestShownSize() const;

    bool hasImage() const;
    // The picture as shown, at the resolution it was decoded at.
    QPixmap pixmap() const;
    // Net zoom-in steps beyond the fitted size; 0 when fitted.
    int zoomSteps() const { return m_zoom; }

    // Scales the view so that the whole picture is visible; zoom steps back to 0.
    void fitInView();

    // Zoom-in steps stop at about 400 % of the fitted size (1.05^28 ≈ 3.9).
    static constexpr int maxZoomSteps = 28;

public slots:
    // One zoom step about the centre of the view, in (1.05) or out (0.95); never below fitted.
    void zoomer(bool in = true);
    void resetZoomer();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool showSource(const PictureSource &source);
    // Shows the pixmap fitted, its scene as large as sceneSize when that is valid.
    void present(const QPixmap &pixmap, const QSize &sceneSize);
    // Puts the pixmap in the picture item, scaled to sceneSize when that is valid, so that a
    // picture decoded smaller keeps the scene coordinates of its full size.
    void placePixmap(const QPixmap &pixmap, const QSize &sceneSize);
    // Scales the view by factor in both directions.
    void rescale(qreal factor);
    void sharpen();

    QGraphicsPixmapItem *m_item = nullptr;
    int m_zoom = 0;
    Qt::AspectRatioMode m_aspect = Qt::KeepAspectRatio;
    bool m_canZoom = true;
    bool m_canPan = true;
    PictureSource m_source;
    QTimer m_sharpen;
    QTimer m_settle;
};
