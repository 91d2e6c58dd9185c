#include "player/imagezoomview.h"

#include <cmath>
#include <utility>

#include <QGraphicsPixmapItem>
#include <QMouseEvent>
#include <QWheelEvent>

#include "player/playerlog.h"

namespace {

constexpr qreal zoomInFactor = 1.05;
constexpr qreal zoomOutFactor = 0.95;
// A fitted picture follows width changes larger than this; smaller ones (a scroll bar coming
// and going) keep the scale.
constexpr int refitWidthChange = 17;

} // namespace

ImageZoomView::ImageZoomView(QWidget *parent)
    : QGraphicsView(parent)
{
    setScene(new QGraphicsScene(this));
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    // A zoomed picture stays centred when scroll bars come and go or the pane changes size.
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Growing views decode their picture again; a resize by dragging asks only once it rests.
    m_sharpen.setSingleShot(true);
    m_sharpen.setInterval(100);
    connect(&m_sharpen, &QTimer::timeout, this, &ImageZoomView::sharpen);
    // Filtering a large picture on every zoom step would take longer than a frame; it is drawn
    // plainly while the scale changes and smoothly once it rests.
    m_settle.setSingleShot(true);
    m_settle.setInterval(150);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (m_item)
            m_item->setTransformationMode(Qt::SmoothTransformation);
    });
}

void ImageZoomView::setImage(const QImage &image)
{
    setImage(QPixmap::fromImage(image));
}

void ImageZoomView::setImage(const QPixmap &pixmap)
{
    m_source = PictureSource();
    present(pixmap, QSize());
}

bool ImageZoomView::setImageData(const QByteArray &bytes)
{
    return showSource(PictureSource::fromData(bytes));
}

bool ImageZoomView::setImageFile(const QString &path)
{
    return showSource(PictureSource::fromFile(path));
}

bool ImageZoomView::showSource(const PictureSource &source)
{
    QString error;
    QImage image = source.read(largestShownSize(), &error);
    if (image.isNull()) {
        qCWarning(lcPlayer, "picture not shown: %s", qUtf8Printable(error));
        setImage(QPixmap());
        return false;
    }
    m_source = source;
    present(QPixmap::fromImage(std::move(image)), source.fullSize());
    return true;
}

void ImageZoomView::showDecoded(const PictureSource &source, const QPixmap &pixmap)
{
    m_source = source;
    present(pixmap, source.fullSize());
    m_sharpen.start();
}

void ImageZoomView::present(const QPixmap &pixmap, const QSize &sceneSize)
{
    placePixmap(pixmap, sceneSize);
    setSceneRect(m_item->sceneBoundingRect());
    centerOn(m_item);
    if (pixmap.isNull()) {
        // Nothing to fit: an empty view is not left zoomed.
        resetTransform();
        m_zoom = 0;
    }
    fitInView();
}

void ImageZoomView::placePixmap(const QPixmap &pixmap, const QSize &sceneSize)
{
    if (m_item) {
        m_item->setPixmap(pixmap);
    } else {
        m_item = new QGraphicsPixmapItem(pixmap);
        m_item->setTransformationMode(Qt::SmoothTransformation);
        scene()->addItem(m_item);
    }
    if (sceneSize.isValid() && !pixmap.isNull())
        m_item->setTransform(QTransform::fromScale(qreal(sceneSize.width()) / pixmap.width(),
                                                   qreal(sceneSize.height()) / pixmap.height()));
    else
        m_item->setTransform(QTransform());
}

bool ImageZoomView::hasImage() const
{
    return m_item && !m_item->pixmap().isNull();
}

QPixmap ImageZoomView::pixmap() const
{
    return m_item ? m_item->pixmap() : QPixmap();
}

void ImageZoomView::fitInView()
{
    if (!m_item)
        return;
    const QRectF picture = m_item->sceneBoundingRect();
    if (picture.isEmpty())
        return;
    setSceneRect(picture);
    const QRectF unity = transform().mapRect(QRectF(0, 0, 1, 1));
    scale(1 / unity.width(), 1 / unity.height());
    // A fitted picture needs no scroll bars, so it fits the room they leave once gone.
    const QSizeF view = maximumViewportSize();
    const QRectF shown = transform().mapRect(picture);
    const qreal factor = qMin(view.width() / shown.width(), view.height() / shown.height());
    rescale(factor);
    m_zoom = 0;
}

void ImageZoomView::zoomer(bool in)
{
    if (!hasImage())
        return;
    if (in && m_zoom >= maxZoomSteps)
        return;
    m_zoom += in ? 1 : -1;
    if (m_zoom > 0) {
        rescale(in ? zoomInFactor : zoomOutFactor);
    } else if (m_zoom == 0) {
        // The step back to fitted refits exactly, removing the drift of 1.05 × 0.95.
        fitInView();
    } else {
        m_zoom = 0;
    }
}

void ImageZoomView::rescale(qreal factor)
{
    m_item->setTransformationMode(Qt::FastTransformation);
    m_settle.start();
    scale(factor, factor);
}

void ImageZoomView::resetZoomer()
{
    fitInView();
}

void ImageZoomView::wheelEvent(QWheelEvent *event)
{
    // The wheel zooms and never scrolls.
    event->accept();
    zoomer(event->angleDelta().y() > 0);
}

void ImageZoomView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_canPan)
        setDragMode(QGraphicsView::ScrollHandDrag);
    else if (event->button() == Qt::RightButton && m_canZoom)
        setDragMode(QGraphicsView::RubberBandDrag);
    QGraphicsView::mousePressEvent(event);
}

void ImageZoomView::mouseReleaseEvent(QMouseEvent *event)
{
    QGraphicsView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        setDragMode(QGraphicsView::NoDrag);
}

void ImageZoomView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && m_canZoom)
        fitInView();
    // Nothing in the scene takes a double-click, so a left one goes on to the player pane,
    // which switches full screen.
    QGraphicsView::mouseDoubleClickEvent(event);
}

void ImageZoomView::resizeEvent(QResizeEvent *event)
{
    // The view's own handling keeps the scroll ranges in step with the new size.
    QGraphicsView::resizeEvent(event);
    const int oldWidth = event->oldSize().width();
    if (oldWidth < 0 || std::abs(event->size().width() - oldWidth) > refitWidthChange)
        fitInView();
    if (!m_source.isNull())
        m_sharpen.start();
}

QSize ImageZoomView::largestShownSize() const
{
    const qreal ceiling = std::pow(zoomInFactor, maxZoomSteps) * devicePixelRatioF();
    return (QSizeF(viewport()->size()) * ceiling).toSize();
}

void ImageZoomView::sharpen()
{
    if (m_source.isNull() || !hasImage())
        return;
    // A tenth more at the deepest zoom shows no difference, and decoding a large picture again
    // takes a while.
    const QSize wanted = m_source.sizeFor(largestShownSize());
    if (wanted.width() <= m_item->pixmap().width() * 1.1 &&
        wanted.height() <= m_item->pixmap().height() * 1.1)
        return;
    QImage image = m_source.read(largestShownSize());
    // The scene keeps the picture's full size, so the view shows the sharper one unmoved.
    if (!image.isNull())
        placePixmap(QPixmap::fromImage(std::move(image)), m_source.fullSize());
}
