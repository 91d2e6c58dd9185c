// Paints one screenful (20 rows or cards) with each painter and prints the median time per
// screenful: "warm" repaints the same items, as when a list is scrolled back and forth; "cold"
// gives every item a new cover, as when new rows scroll into view.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "library/appfonts.h"
#include "library/mediaitemdelegate.h"
#include "library/prjmediaitemdelegate.h"
#include "library/scnsitemdelegate.h"
#include "library/textmediaitemdelegate.h"
#include "store/itemroles.h"

namespace {

constexpr int screenful = 20;
constexpr int warmUp = 20;
constexpr int warmRuns = 300;
constexpr int coldRuns = 40;

QIcon cover(int seed)
{
    QPixmap pixmap(300, 300);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 300, 300);
    gradient.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 200, 220));
    gradient.setColorAt(1, QColor::fromHsv((seed * 37 + 120) % 360, 180, 120));
    painter.fillRect(pixmap.rect(), gradient);
    painter.setPen(Qt::white);
    painter.drawEllipse(QRect(60, 60, 180, 180));
    return QIcon(pixmap);
}

struct Screen
{
    QString name;
    std::unique_ptr<QAbstractItemDelegate> delegate;
    QStandardItemModel model;
    QSize itemSize;
    int columns = 1;
    bool covers = true;
};

void fill(Screen &screen, int kind, int seed)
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
        if (screen.covers)
            item->setIcon(cover(seed * screenful + i));
        screen.model.appendRow(item);
    }
}

double paintOnce(Screen &screen, QImage &image, const QPalette &palette)
{
    image.fill(QColor(0x23, 0x26, 0x29));
    const auto start = std::chrono::steady_clock::now();
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.palette = palette;
    for (int i = 0; i < screenful; ++i) {
        option.rect = QRect(QPoint((i % screen.columns) * screen.itemSize.width(),
                                   (i / screen.columns) * screen.itemSize.height()),
                            screen.itemSize);
        option.state = QStyle::State_Enabled | (i == 2 ? QStyle::State_Selected : QStyle::State_None);
        screen.delegate->paint(&painter, option, screen.model.index(i, 0));
    }
    painter.end();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppFonts fonts;
    if (!fonts.load(QCoreApplication::applicationDirPath()))
        std::printf("fonts not found beside the program; using the default family\n");
    QPalette palette;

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
        Screen screen;
        screen.name = QLatin1String(k.name);
        screen.delegate.reset(k.make());
        screen.itemSize = k.size;
        screen.columns = k.columns;
        screen.covers = k.covers;
        const int rows = (screenful + k.columns - 1) / k.columns;
        QImage image(k.size.width() * k.columns, k.size.height() * rows, QImage::Format_ARGB32_Premultiplied);

        fill(screen, k.kind, 0);
        for (int i = 0; i < warmUp; ++i)
            paintOnce(screen, image, palette);
        std::vector<double> warm;
        for (int i = 0; i < warmRuns; ++i)
            warm.push_back(paintOnce(screen, image, palette));

        std::vector<double> cold;
        for (int i = 0; i < coldRuns; ++i) {
            fill(screen, k.kind, i + 1);
            cold.push_back(paintOnce(screen, image, palette));
        }
        std::printf("%-22s warm %6.2f   cold (new covers) %6.2f\n", k.name, median(warm), median(cold));
    }
    return 0;
}
