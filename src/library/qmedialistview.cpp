#include "library/qmedialistview.h"

#include <QPainter>
#include <QScrollBar>

#include "library/librarylistsetup.h"
#include "library/mediaitemdelegate.h"

QMediaListView::QMediaListView(const AppFonts &fonts, QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("MedialistView"));
    setUpLibraryList(this);
    setItemDelegate(new MediaItemDelegate(fonts, this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalScrollBar()->setSingleStep(24);
}

void QMediaListView::setNothingFoundShown(bool shown)
{
    if (shown == m_nothingFoundShown)
        return;
    m_nothingFoundShown = shown;
    viewport()->update();
}

bool QMediaListView::showsNothingFound() const
{
    // A list with no rows has nothing to find; it is empty, not filtered.
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    if (!m_nothingFoundShown || rows == 0)
        return false;
    for (int row = 0; row < rows; ++row) {
        if (!isRowHidden(row))
            return false;
    }
    return true;
}

void QMediaListView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (!showsNothingFound())
        return;
    QPainter painter(viewport());
    QFont font = this->font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.25);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::Text));
    const QRect area = viewport()->rect().adjusted(8, 24, -8, -8);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     QString::fromUtf8("Ничего не найдено"));
}
