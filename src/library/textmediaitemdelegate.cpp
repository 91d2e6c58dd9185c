#include "library/textmediaitemdelegate.h"

namespace {

// Without a thumbnail the title starts near the left edge.
constexpr LibraryRowDelegate::Layout layout{/*titleLeft*/ 20, /*fitRoom*/ 50, /*grownRoom*/ 100,
                                            /*durationRight*/ 35, /*durationBottom*/ 5};

} // namespace

TextMediaItemDelegate::TextMediaItemDelegate(const AppFonts &fonts, QObject *parent)
    : LibraryRowDelegate(fonts, QFont(QStringLiteral("Roboto"), 14), layout, parent)
{
}
