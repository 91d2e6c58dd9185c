#pragma once

#include <QFont>
#include <QStyledItemDelegate>

struct AppFonts;

// Paints a row of the video, audio, image and HTML lists: round thumbnail ringed in the kind's
// colour, the title as plain text, the duration and the kind glyph.
class MediaItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit MediaItemDelegate(const AppFonts &fonts, QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QFont m_titleFont;
    QFont m_timeFont;
    QFont m_iconFont;
};
