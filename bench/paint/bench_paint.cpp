// Paints one screenful (20 rows or cards) with each painter and prints the median time per
// screenful: "warm" repaints the same items, as when a list is scrolled back and forth; "cold"
// gives every item a new cover, as when new rows scroll into view; "cold jpeg" does the same with
// covers that come from the store as JPEG bytes, so their decoding is counted too.
//
// Arguments (both optional, for profiling one case): the start of a painter's name, and one of
// "warm", "cold" or "jpeg" to run only that case.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "common/appfonts.h"
#include "library/mediaitemdelegate.h"
#include "library/prjmediaitemdelegate.h"
#include "library/textmediaitemdelegate.h"
#include "scenario/list/scnsitemdelegate.h"
#include "store/itemroles.h"
#include "store/libraryitem.h"

namespace {

// Each paint covers 20 items. Warm runs first make 20 unmeasured paints and then 300 measured
// ones; cold runs make 40 measured paints of new items.
constexpr int screenful = 20;
constexpr int warmUp = 20;
constexpr int warmRuns = 300;
constexpr int coldRuns = 40;

// None gives items no icon. Pixmaps gives a ready pixmap, and Jpeg gives encoded bytes turned into
// an icon by imgData2QIcon.
enum class Covers { None, Pixmaps, Jpeg };

// The gradient runs between hues seed * 37 and seed * 37 + 120, both modulo 360, so seed 5 gives
// 185 and 305.
QImage coverImage(int seed)
{
    QImage image(300, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 300, 300);
    gradient.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 200, 220));
    gradient.setColorAt(1, QColor::fromHsv((seed * 37 + 120) % 360, 180, 120));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    painter.drawEllipse(QRect(60, 60, 180, 180));
    return image;
}

QIcon cover(int seed, Covers covers)
{
    const QImage image = coverImage(seed);
    // Any value other than Pixmaps takes the JPEG path at quality 85.
    if (covers == Covers::Pixmaps)
        return QIcon(QPixmap::fromImage(image));
    // As a collection stores it: compressed bytes, decoded on the first paint.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return imgData2QIcon(bytes);
}

// Holds one painter with its own model. itemSize and columns place the items in a grid, and
// hasCovers is false for a painter drawn without icons.
struct Screen
{
    QString name;
    std::unique_ptr<QAbstractItemDelegate> delegate;
    QStandardItemModel model;
    QSize itemSize;
    int columns = 1;
    bool hasCovers = true;
};

// Replaces all items with 20 new ones. Items 0, 3, 6 and so on get a short title with HTML bold,
// the rest a long one, and every fourth item is marked available. Covers use seeds seed * 20 + i,
// so seed 1 gives 20 to 39, never the 0 to 19 that seed 0 gives.
void fill(Screen &screen, int kind, int seed, Covers covers)
{
    screen.model.clear();
    for (int i = 0; i < screenful; ++i) {
        auto *item = new QStandardItem(
            i % 3 == 0 ? QStringLiteral("<b>Строение</b> растительной клетки, часть %1").arg(i)
                       : QStringLiteral("Фрагмент урока биологии номер %1 о том, как "
                                        "устроена клетка и что в ней происходит")
                             .arg(i));
        item->setData(kind, Role::MType);
        item->setData(QStringLiteral("0:0%1:15").arg(i % 10), Role::dtime);
        item->setData(1, Role::FOU);
        item->setData(i % 4 == 0 ? 1 : 0, Role::available);
        item->setData(QStringLiteral("#2a9d8f"), Role::scolor);
        if (screen.hasCovers && covers != Covers::None)
            item->setIcon(cover(seed * screenful + i, covers));
        screen.model.appendRow(item);
    }
}

double paintOnce(Screen &screen, QImage &image, const QPalette &palette)
{
    // The background is filled before the clock starts, so clearing the image is not counted,
    // while creating and ending the painter are.
    image.fill(QColor(0x23, 0x26, 0x29));
    const auto start = std::chrono::steady_clock::now();
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.palette = palette;
    for (int i = 0; i < screenful; ++i) {
        // Item i goes to column i % columns and row i / columns. With five columns of 205, item 7
        // lands at (410, 205).
        option.rect = QRect(QPoint((i % screen.columns) * screen.itemSize.width(),
                                   (i / screen.columns) * screen.itemSize.height()),
                            screen.itemSize);
        // Item 2 is painted selected, so the selected look is part of every screenful.
        option.state = QStyle::State_Enabled | (i == 2 ? QStyle::State_Selected : QStyle::State_None);
        screen.delegate->paint(&painter, option, screen.model.index(i, 0));
    }
    painter.end();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Sorts a copy and returns the element at size / 2, index 150 for 300 times. An empty list gives
// 0, so a skipped case prints 0.00.
double median(std::vector<double> times)
{
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Paints coldRuns screenfuls, each of items never painted before.
std::vector<double> coldTimes(Screen &screen, int kind, QImage &image, const QPalette &palette, Covers covers)
{
    std::vector<double> times;
    for (int i = 0; i < coldRuns; ++i) {
        // Seeds 1 to 40 give every cold screenful covers not made before.
        fill(screen, kind, i + 1, covers);
        times.push_back(paintOnce(screen, image, palette));
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // With no argument the filter is empty, and every name starts with it, so all painters run.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString onlyCase = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const auto runs = [&](const char *name) { return onlyCase.isEmpty() || onlyCase == QLatin1String(name); };
    AppFonts fonts;
    // Without the fonts the run goes on with the default family and says so.
    if (!fonts.load(QCoreApplication::applicationDirPath()))
        std::printf("fonts not found beside the program; using the default family\n");
    QPalette palette;

    // kind is the value stored in each item's MType role. make builds a fresh painter, which the
    // screen then owns.
    struct Kind
    {
        const char *name;
        int kind;
        QSize size;
        int columns;
        bool covers;
        std::function<QAbstractItemDelegate *()> make;
    };
    const std::vector<Kind> kinds = {
        {"MediaItemDelegate", 1, QSize(600, 155), 1, true, [&] { return new MediaItemDelegate(fonts); }},
        {"TextMediaItemDelegate", 4, QSize(600, 155), 1, false,
         [&] { return new TextMediaItemDelegate(fonts); }},
        {"PrjMediaItemDelegate", 8, QSize(600, 155), 1, true,
         [&] { return new PrjMediaItemDelegate(fonts); }},
        {"ScnsItemDelegate", 1, QSize(205, 205), 5, true, [&] { return new ScnsItemDelegate(fonts); }},
    };

    std::printf("ms per screenful of %d, median (300 x 300 covers)\n", screenful);
    for (const Kind &k : kinds) {
        if (!QLatin1String(k.name).startsWith(only))
            continue;
        Screen screen;
        screen.name = QLatin1String(k.name);
        screen.delegate.reset(k.make());
        screen.itemSize = k.size;
        screen.columns = k.columns;
        screen.hasCovers = k.covers;
        // Rows are rounded up: 20 items in 5 columns give 4 rows, so a 1025 x 820 image. A single
        // column of 155 rows gives 600 x 3100.
        const int rows = (screenful + k.columns - 1) / k.columns;
        QImage image(k.size.width() * k.columns, k.size.height() * rows, QImage::Format_ARGB32_Premultiplied);

        std::vector<double> warm;
        if (runs("warm")) {
            // The warm case fills once with seed 0 and repaints the same items, so anything the
            // painter keeps from earlier paints is reused.
            fill(screen, k.kind, 0, Covers::Pixmaps);
            for (int i = 0; i < warmUp; ++i)
                paintOnce(screen, image, palette);
            for (int i = 0; i < warmRuns; ++i)
                warm.push_back(paintOnce(screen, image, palette));
        }
        // The cold cases reuse this screen and image. Each of their paints first refills the
        // model.
        const std::vector<double> cold =
            runs("cold") ? coldTimes(screen, k.kind, image, palette, Covers::Pixmaps) : std::vector<double>();
        const std::vector<double> jpeg =
            runs("jpeg") ? coldTimes(screen, k.kind, image, palette, Covers::Jpeg) : std::vector<double>();
        std::printf("%-22s warm %6.2f   cold (new covers) %6.2f   cold jpeg %6.2f\n", k.name, median(warm),
                    median(cold), median(jpeg));
    }
    return 0;
}
