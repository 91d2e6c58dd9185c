#include "player/imagezoomview.h"

ImageZoomView::ImageZoomView(QWidget *parent)
    : QGraphicsView(parent)
{
    setScene(new QGraphicsScene(this));
}
