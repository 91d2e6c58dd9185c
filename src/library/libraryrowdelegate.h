#pragma once

#include <QFont>
#include <QHash>
#include <QPair>
#include <QStyledItemDelegate>

struct AppFonts;
enum class MaskShape;

// What every row of the library lists shows in the same way: the fill of a selected row, the
// title as plain text, the duration and the kind glyph. The row painters differ only in the
// figures of their Layout, in the colour of a row and in the thumbnail they add.
class LibraryRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const final;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const final;

    // The figures a row painter places its text by; public so that each can keep its own as a
    // constant.
    struct Layout
    {
        int titleLeft;      // left edge of the title: right of the thumbnail, if there is one
        int fitRoom;        // a title that leaves less than this of the base height grows the row
        int grownRoom;      // height a grown row gives beyond its title
        int durationRight;  // distance of the duration from the row's right edge
        int durationBottom; // and from its bottom edge
    };

protected:
    LibraryRowDelegate(const AppFonts &fonts, const QFont &timeFont, const Layout &layout, QObject *parent);

    // The colour of the selected fill and of the glyph: the kind's colour unless a painter knows
    // better.
    virtual QColor accentColour(int kind, const QModelIndex &index) const;

    // Drawn last, over the text; rows without a picture draw nothing.
    virtual void paintThumbnail(QPainter *painter, const QRect &row, const QModelIndex &index,
                                const QColor &accent, bool selected) const;

    // The item's picture as a size × size thumbnail with its left edge at left, centred
    // vertically in the row.
    static void drawThumbnail(QPainter *painter, const QRect &row, int left, const QModelIndex &index,
                              int size, const QColor &outline, MaskShape shape);

private:
    // Height of a title wrapped in a width; a list asks again on every layout.
    int titleHeight(int width, const QString &title) const;

    QFont m_titleFont;
    QFont m_timeFont;
    QFont m_iconFont;
    Layout m_layout;
    mutable QHash<QPair<int, QString>, int> m_titleHeights;
};
