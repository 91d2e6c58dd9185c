#pragma once

#include "library/libraryrowdelegate.h"

// Paints a row of the collection and film lists: a square cover, the title as plain text, the
// duration and the glyph, in the collection's own colour when it has one.
class PrjMediaItemDelegate : public LibraryRowDelegate
{
    Q_OBJECT

public:
    explicit PrjMediaItemDelegate(const AppFonts &fonts, QObject *parent = nullptr);

private:
    QColor accentColour(int kind, const QModelIndex &index) const override;
    void paintThumbnail(QPainter *painter, const QRect &row, const QModelIndex &index, const QColor &accent,
                        bool selected) const override;
};
