#pragma once

#include "library/libraryrowdelegate.h"

// Paints a row of the video, audio, image and HTML lists: round thumbnail ringed in the kind's
// colour, the title as plain text, the duration and the kind glyph.
class MediaItemDelegate : public LibraryRowDelegate
{
    Q_OBJECT

public:
    explicit MediaItemDelegate(const AppFonts &fonts, QObject *parent = nullptr);

private:
    void paintThumbnail(QPainter *painter, const QRect &row, const QModelIndex &index, const QColor &accent,
                        bool selected) const override;
};
