/*
 * Exercises the library and scenario item delegates by painting single items offscreen and
 * inspecting the resulting pixels, rather than checking any of their internal state. Each test
 * adds items to one shared QStandardItemModel, builds a delegate through painter() or directly,
 * and calls render(), which fills the image with a known colour and hands the delegate a hand-made
 * QStyleOptionViewItem. Checks then compare single pixels, count pixels near a colour or above a
 * contrast ratio, or compare whole images and ink masks between two renders. initTestCase must run
 * first because it loads the fonts every delegate receives and sets the palette render() passes
 * on; tests that depend on glyphs skip when only fallback fonts are available.
 */
#include <memory>

#include <QtTest>

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "common/appfonts.h"
#include "common/paintrules.h"
#include "library/mediaitemdelegate.h"
#include "library/prjmediaitemdelegate.h"
#include "library/qmedialistview.h"
#include "library/textmediaitemdelegate.h"
#include "scenario/list/scnsitemdelegate.h"
#include "store/itemroles.h"
#include "store/kinds.h"
#include "testmain.h"

namespace {

// Every ratio-aware render paints this colour first, so a pixel that still reads as background was
// never touched by the delegate.
const QColor background(0x20, 0x20, 0x20);
const QColor base(0xF0, 0xF0, 0xF0);
const QColor text(0x30, 0x30, 0x30);
const QColor highlight(0x00, 0x60, 0xFF);
// The library row size the tests paint into; its height matches the 155 that sizeHints and
// unsizedViewGetsOneLineRows expect.
const QSize rowSize(600, 155);
// The scenario card size, equal to the card's expected size hint of 205 by 205.
const QSize cardSize(205, 205);

// Compares only the red, green and blue channels, ignoring alpha, each within an inclusive
// tolerance; with the default 3, #102030 and #13202D are near while #142030 is not.
bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// Comparing these #AARRGGBB strings rather than QColor objects makes a failed QCOMPARE print both
// colours readably, and the comparison includes alpha.
QString describe(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

// The default 300 by 300 size gives a square cover, so no cropping or letterboxing affects where
// it lands in the thumbnail.
QIcon solidCover(const QColor &colour, const QSize &size = QSize(300, 300))
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// Three vertical bands: red on the left quarter, green in the middle half, blue on the right.
QIcon bandedCover(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    // For a width of 400 the quarter is 100, giving red on 0 to 99, green on 100 to 299 and blue
    // on 300 to 399; when the width is not divisible by 4, the green band takes up the remainder.
    const int quarter = size.width() / 4;
    painter.fillRect(0, 0, quarter, size.height(), Qt::red);
    painter.fillRect(quarter, 0, size.width() - 2 * quarter, size.height(), Qt::green);
    painter.fillRect(size.width() - quarter, 0, quarter, size.height(), Qt::blue);
    return QIcon(pixmap);
}

// Pixels of an area that differ from the colour a bare card or row would show there.
QImage ink(const QImage &image, const QRect &area, const QColor &plain)
{
    // The mask is positioned relative to the area, so two masks taken from the same area can be
    // compared for the shape of a mark alone. A pixel counts as ink when any channel differs from
    // plain by more than 8.
    QImage mask(area.size(), QImage::Format_Mono);
    // A newly created mono image has undefined contents, so it is cleared before any bits are set.
    mask.fill(0);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if (!near(image.pixelColor(area.left() + x, area.top() + y), plain, 8))
                mask.setPixel(x, y, 1);
    return mask;
}

// Sums the palette indices of a one-bit image, which equals the number of set pixels in a mask
// produced by ink().
int count(const QImage &mono)
{
    int n = 0;
    for (int y = 0; y < mono.height(); ++y)
        for (int x = 0; x < mono.width(); ++x)
            n += mono.pixelIndex(x, y);
    return n;
}

} // namespace

// The QtTest runner calls these private slots in declaration order, and each slot ending in _data
// supplies the rows for the slot of the same name.
class TestPainters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void selectedRowFilledInKindColour_data();
    void selectedRowFilledInKindColour();
    void ringOnUnselectedThumbnailOnly();
    void collectionColourWins_data();
    void collectionColourWins();
    void glyphInKindColourUnlessSelected();
    void selectedTextReadableInBothThemes_data();
    void selectedTextReadableInBothThemes();
    void landscapeCoverCutToCentredSquare();
    void portraitCoverAtLeftOfSquare();
    void markupAndSpacesDrawnAsPlainText_data();
    void markupAndSpacesDrawnAsPlainText();
    void noneDurationNeverDrawn_data();
    void noneDurationNeverDrawn();
    void changedIconShowsNewPicture();
    void thumbnailKeepsLogicalSizeOnDenseImage();
    void missingFileCardDimmed();
    void selectedCardFramedInKindColour_data();
    void selectedCardFramedInKindColour();
    void playingCardShowsPlayMark();
    void captionInDarkBox();
    void sourceMarks();
    void invalidIndexPaintsNothing();
    void sizeHints_data();
    void sizeHints();
    void unsizedViewGetsOneLineRows();

private:
    // Paints with m_palette onto an image that is ratio times size in device pixels; the device
    // pixel ratio is set so that the delegate still works in logical coordinates.
    QImage render(const QAbstractItemDelegate &delegate, const QModelIndex &index, const QSize &size,
                  bool selected, qreal ratio = 1) const;
    // The same on a list of the given colours, as a theme gives them.
    QImage render(const QAbstractItemDelegate &delegate, const QModelIndex &index, const QSize &size,
                  bool selected, const QColor &listBase, const QColor &listText) const;
    // Items are never removed, so the model grows over the whole run and each test uses only the
    // indices it created itself.
    QStandardItem *addItem(int kind, const QString &title, const QIcon &icon = QIcon());
    // Any name other than media, text or prj yields ScnsItemDelegate, which is how the "scns" data
    // rows reach it; the caller owns the returned delegate.
    std::unique_ptr<QAbstractItemDelegate> painter(const QString &name) const;

    AppFonts m_fonts;
    // Set only when the fonts load from the directory beside the test binary; tests that count
    // glyph pixels consult it.
    bool m_realFonts = false;
    QPalette m_palette;
    QStandardItemModel m_model;
};

void TestPainters::initTestCase()
{
    // Fonts are looked for next to the test executable; if they cannot be loaded, the fallback set
    // lets all the tests that do not depend on glyphs still run.
    m_realFonts = m_fonts.load(QCoreApplication::applicationDirPath());
    if (!m_realFonts)
        m_fonts = AppFonts::fallback();
    m_palette.setColor(QPalette::Base, base);
    m_palette.setColor(QPalette::Text, text);
    m_palette.setColor(QPalette::Highlight, highlight);
}

QImage TestPainters::render(const QAbstractItemDelegate &delegate, const QModelIndex &index,
                            const QSize &size, bool selected, qreal ratio) const
{
    // With ratio 2 and rowSize, the image is 1200 by 310 device pixels, while the delegate still
    // sees a 600 by 155 rect.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // Filled before painting so that unpainted areas have a known value; a new QImage's contents
    // are otherwise undefined.
    image.fill(background);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), size);
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    option.palette = m_palette;
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    return image;
}

// Unlike the overload above, this one ignores the device ratio and fills the image with the list's
// own base colour, so gaps left by the delegate show the list exactly as a themed view would.
QImage TestPainters::render(const QAbstractItemDelegate &delegate, const QModelIndex &index,
                            const QSize &size, bool selected, const QColor &listBase,
                            const QColor &listText) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(listBase);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), size);
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    option.palette = m_palette;
    option.palette.setColor(QPalette::Base, listBase);
    option.palette.setColor(QPalette::Text, listText);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    return image;
}

QStandardItem *TestPainters::addItem(int kind, const QString &title, const QIcon &icon)
{
    auto *item = new QStandardItem(title);
    item->setData(kind, Role::MType);
    // A null icon is never set, so an item added without a cover has no decoration at all.
    if (!icon.isNull())
        item->setIcon(icon);
    // The model takes ownership of the item; the returned pointer stays usable for as long as
    // m_model exists, which is the whole test run.
    m_model.appendRow(item);
    return item;
}

std::unique_ptr<QAbstractItemDelegate> TestPainters::painter(const QString &name) const
{
    if (name == QLatin1String("media"))
        return std::make_unique<MediaItemDelegate>(m_fonts);
    if (name == QLatin1String("text"))
        return std::make_unique<TextMediaItemDelegate>(m_fonts);
    if (name == QLatin1String("prj"))
        return std::make_unique<PrjMediaItemDelegate>(m_fonts);
    return std::make_unique<ScnsItemDelegate>(m_fonts);
}

void TestPainters::selectedRowFilledInKindColour_data()
{
    QTest::addColumn<QString>("painter");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QColor>("colour");
    // Each expected fill is a literal value; film and HTML material share the same one.
    QTest::newRow("video fragment") << "media" << int(Kind::VideoFragment) << QColor(0xE1, 0x6F, 0x7C);
    QTest::newRow("audio fragment") << "media" << int(Kind::AudioFragment) << QColor(0x7C, 0x9D, 0xEA);
    QTest::newRow("image") << "media" << int(Kind::Image) << QColor(0x7C, 0xEA, 0x9C);
    QTest::newRow("HTML material") << "media" << int(Kind::Html) << QColor(0x3D, 0xAE, 0xE9);
    QTest::newRow("title") << "text" << int(Kind::Title) << QColor(0xEA, 0x7C, 0xDD);
    QTest::newRow("question") << "text" << int(Kind::Question) << QColor(0xA6, 0x7C, 0xEA);
    QTest::newRow("series") << "text" << int(Kind::Series) << QColor(0x06, 0xD6, 0xA0);
    QTest::newRow("film") << "prj" << int(Kind::Film) << QColor(0x3D, 0xAE, 0xE9);
}

// Checks one pixel near the top-left corner and another at (540, 10) to show that the selected
// fill covers the row, then confirms that the unselected row leaves the corner untouched.
void TestPainters::selectedRowFilledInKindColour()
{
    QFETCH(QString, painter);
    QFETCH(int, kind);
    QFETCH(QColor, colour);
    const auto delegate = this->painter(painter);
    const QModelIndex index = addItem(kind, QStringLiteral("Клетка"))->index();

    const QImage selected = render(*delegate, index, rowSize, true);
    QCOMPARE(describe(selected.pixelColor(2, 2)), describe(colour));
    QCOMPARE(describe(selected.pixelColor(rowSize.width() - 60, 10)), describe(colour));
    const QImage plain = render(*delegate, index, rowSize, false);
    QCOMPARE(describe(plain.pixelColor(2, 2)), describe(background));
}

void TestPainters::ringOnUnselectedThumbnailOnly()
{
    const MediaItemDelegate delegate(m_fonts);
    const QColor cover(0x00, 0x40, 0x00);
    const QColor kind = kindColour(Kind::VideoFragment);
    const QModelIndex index =
        addItem(Kind::VideoFragment, QStringLiteral("Опыт"), solidCover(cover))->index();
    // The thumbnail is 130 wide at x = 10, vertically centred; its ring lies on the outer edge.
    const int middle = rowSize.height() / 2;
    // One pixel inside the thumbnail's left edge at x = 10, where the outer ring is drawn.
    const QPoint onRing(11, middle);
    // x = 75 is the horizontal centre of the 130-pixel thumbnail, which the ring never reaches.
    const QPoint inside(10 + 65, middle);

    const QImage plain = render(delegate, index, rowSize, false);
    // The tolerance is 40 because the ring is antialiased against the cover beneath it.
    QVERIFY2(near(plain.pixelColor(onRing), kind, 40), qPrintable(describe(plain.pixelColor(onRing))));
    QCOMPARE(describe(plain.pixelColor(inside)), describe(cover));

    const QImage selected = render(delegate, index, rowSize, true);
    // When selected there is no ring, so even the edge pixel shows the cover.
    QVERIFY2(near(selected.pixelColor(onRing), cover, 40), qPrintable(describe(selected.pixelColor(onRing))));
    QCOMPARE(describe(selected.pixelColor(inside)), describe(cover));
}

void TestPainters::collectionColourWins_data()
{
    QTest::addColumn<int>("kind");
    // Carries the raw value stored under Role::scolor; an absent value and an unparsable name both
    // expect the same fallback fill.
    QTest::addColumn<QVariant>("scolor");
    QTest::addColumn<QColor>("fill");
    QTest::newRow("collection with its colour")
        << int(Kind::Collection) << QVariant(QStringLiteral("#123456")) << QColor(0x12, 0x34, 0x56);
    QTest::newRow("collection without colour")
        << int(Kind::Collection) << QVariant() << QColor(0xEC, 0xD4, 0x44);
    QTest::newRow("collection with a bad colour")
        << int(Kind::Collection) << QVariant(QStringLiteral("никакой")) << QColor(0xEC, 0xD4, 0x44);
    QTest::newRow("film") << int(Kind::Film) << QVariant() << QColor(0x3D, 0xAE, 0xE9);
}

void TestPainters::collectionColourWins()
{
    QFETCH(int, kind);
    QFETCH(QVariant, scolor);
    QFETCH(QColor, fill);
    const PrjMediaItemDelegate delegate(m_fonts);
    QStandardItem *item = addItem(kind, QStringLiteral("Биология 6"));
    item->setData(scolor, Role::scolor);
    const QImage selected = render(delegate, item->index(), rowSize, true);
    // This part runs even with fallback fonts, because only the glyph check that follows depends
    // on the icon font.
    QCOMPARE(describe(selected.pixelColor(2, 2)), describe(fill));

    if (!m_realFonts)
        QSKIP("the glyph check needs the icon font beside the test");
    const QImage plain = render(delegate, item->index(), rowSize, false);
    // A 40 by 40 square 5 pixels in from the bottom-right corner, which for rowSize covers x 555
    // to 594 and y 110 to 149.
    const QRect glyphArea(rowSize.width() - 45, rowSize.height() - 45, 40, 40);
    int inKindColour = 0;
    for (int y = glyphArea.top(); y <= glyphArea.bottom(); ++y)
        for (int x = glyphArea.left(); x <= glyphArea.right(); ++x)
            inKindColour += near(plain.pixelColor(x, y), fill, 2);
    // More than 30 pixels within 2 of the fill show that the unselected glyph is drawn in the same
    // colour the selected row is filled with.
    QVERIFY(inKindColour > 30);
}

void TestPainters::glyphInKindColourUnlessSelected()
{
    if (!m_realFonts)
        QSKIP("the glyph check needs the icon font beside the test");
    const MediaItemDelegate delegate(m_fonts);
    const QModelIndex index = addItem(Kind::VideoFragment, QStringLiteral("Опыт"))->index();
    const QRect glyphArea(rowSize.width() - 45, rowSize.height() - 45, 40, 40);
    const QColor kind = kindColour(Kind::VideoFragment);

    const QImage plain = render(delegate, index, rowSize, false);
    int inKind = 0;
    for (int y = glyphArea.top(); y <= glyphArea.bottom(); ++y)
        for (int x = glyphArea.left(); x <= glyphArea.right(); ++x)
            inKind += near(plain.pixelColor(x, y), kind, 2);
    QVERIFY(inKind > 30);
    // Selected, the glyph stands out from the kind's fill as the title does.
    const QImage selected = render(delegate, index, rowSize, true);
    int readable = 0;
    for (int y = glyphArea.top(); y <= glyphArea.bottom(); ++y)
        for (int x = glyphArea.left(); x <= glyphArea.right(); ++x)
            readable += contrastRatio(selected.pixelColor(x, y), kind) >= 4.5;
    QVERIFY(readable > 30);
}

void TestPainters::selectedTextReadableInBothThemes_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("painter");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("ownColour");
    // An empty colour means the row stores no Role::scolor value; the two hex colours test a dark
    // and a mid-tone collection colour.
    const struct
    {
        const char *name;
        const char *painter;
        int kind;
        const char *colour;
    } rows[] = {{"video fragment", "media", Kind::VideoFragment, ""},
                {"audio fragment", "media", Kind::AudioFragment, ""},
                {"image", "media", Kind::Image, ""},
                {"HTML material", "media", Kind::Html, ""},
                {"title", "text", Kind::Title, ""},
                {"question", "text", Kind::Question, ""},
                {"series", "text", Kind::Series, ""},
                {"film", "prj", Kind::Film, ""},
                {"collection", "prj", Kind::Collection, ""},
                {"collection in navy", "prj", Kind::Collection, "#123456"},
                {"collection in mid grey", "prj", Kind::Collection, "#808080"}};
    // Produces 22 rows, each of the 11 cases under both theme sheets, named as "theme: case".
    for (const char *theme : {"QTDark", "QTLight"}) {
        for (const auto &row : rows)
            QTest::addRow("%s: %s", theme, row.name)
                << QString::fromLatin1(theme) << QString::fromLatin1(row.painter) << row.kind
                << QString::fromLatin1(row.colour);
    }
}

void TestPainters::selectedTextReadableInBothThemes()
{
    QFETCH(QString, theme);
    QFETCH(QString, painter);
    QFETCH(int, kind);
    QFETCH(QString, ownColour);
    // The sheet is read from a css folder beside the test binary; the row fails, naming the path,
    // if the file cannot be opened.
    QFile sheet(QCoreApplication::applicationDirPath() + QStringLiteral("/css/") + theme +
                QStringLiteral(".css"));
    QVERIFY2(sheet.open(QIODevice::ReadOnly), qPrintable(sheet.fileName()));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    // The palette a library list passes to its painter under the theme.
    QMediaListView view(m_fonts);
    // Polishing applies the global style sheet to the view, so its palette is the one the theme
    // would give the list.
    view.ensurePolished();
    QPalette palette = view.palette();
    // The sheet is cleared as soon as the palette has been captured, so later tests and rows run
    // without the theme.
    qApp->setStyleSheet(QString());

    const auto delegate = this->painter(painter);
    QStandardItem *item = addItem(kind, QStringLiteral("Клетка растения"));
    if (!ownColour.isEmpty())
        item->setData(ownColour, Role::scolor);
    // A real duration is set so that both the title and the duration text are drawn and can be
    // checked.
    item->setData(QStringLiteral("0:01:05"), Role::dtime);
    QImage image(rowSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(palette.base().color());
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), rowSize);
    option.state = QStyle::State_Enabled | QStyle::State_Selected;
    option.palette = palette;
    QPainter p(&image);
    delegate->paint(&p, option, item->index());
    // Painting is ended before any pixels are read, so everything the delegate drew is in the
    // image.
    p.end();

    // The fill is sampled from the painted image rather than computed, so the check holds for
    // whatever fill the delegate chose for this kind and colour.
    const QColor fill = image.pixelColor(2, 2);
    // The strongest pixels of the strokes carry the ink itself; edges only blend it into the fill.
    const auto strongest = [&](const QRect &area) {
        // Starting at 1, the contrast of a colour with itself, means an area with no strokes
        // returns 1 and fails the 4.5 check.
        double best = 1;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                best = qMax(best, contrastRatio(image.pixelColor(x, y), fill));
        return best;
    };
    // Text rows have no thumbnail, so their title starts near the left edge; the other painters
    // place it after the thumbnail, at about x = 150.
    const int titleLeft = painter == QLatin1String("text") ? 20 : 150;
    const double title = strongest(QRect(titleLeft, 24, 200, rowSize.height() - 48));
    QVERIFY2(title >= 4.5, qPrintable(QStringLiteral("title %1:1 on %2").arg(title).arg(fill.name())));
    // The duration area is x 440 to 539 and y 115 to 144, near the bottom-right corner but left of
    // the glyph.
    const double duration = strongest(QRect(rowSize.width() - 160, rowSize.height() - 40, 100, 30));
    QVERIFY2(duration >= 4.5,
             qPrintable(QStringLiteral("duration %1:1 on %2").arg(duration).arg(fill.name())));
}

void TestPainters::landscapeCoverCutToCentredSquare()
{
    const PrjMediaItemDelegate delegate(m_fonts);
    // The title is empty so that only the cover reaches the thumbnail area.
    const QModelIndex index = addItem(Kind::Collection, QString(), bandedCover(QSize(400, 300)))->index();
    const QImage image = render(delegate, index, rowSize, false);
    // The centred square of a 4:3 cover keeps a sixth of each side band: red, green, blue across
    // the 150 pixels that start at x = 3.
    const int middle = rowSize.height() / 2;
    // Traced through the numbers: the centred 300-pixel square of the 400 by 300 cover runs from x
    // 50 to 349, keeping red on 50 to 99, green on 100 to 299 and blue on 300 to 349. Scaled to
    // 150 pixels, that is red on 0 to 24, green on 25 to 124 and blue on 125 to 149, so offsets
    // 12, 75 and 137 each fall mid-band, and 160 lies past the square.
    QCOMPARE(describe(image.pixelColor(3 + 12, middle)), describe(QColor(Qt::red)));
    QCOMPARE(describe(image.pixelColor(3 + 75, middle)), describe(QColor(Qt::green)));
    QCOMPARE(describe(image.pixelColor(3 + 137, middle)), describe(QColor(Qt::blue)));
    QCOMPARE(describe(image.pixelColor(3 + 160, middle)), describe(background));
}

void TestPainters::portraitCoverAtLeftOfSquare()
{
    const PrjMediaItemDelegate delegate(m_fonts);
    const QColor cover(0x00, 0x00, 0xC0);
    const QModelIndex index =
        addItem(Kind::Film, QStringLiteral("Фильм"), solidCover(cover, QSize(200, 300)))->index();
    const QImage image = render(delegate, index, rowSize, false);
    // A 2:3 cover fills the left two thirds of its 150-pixel square; the rest stays transparent.
    const int middle = rowSize.height() / 2;
    // A 200 by 300 cover scaled to a height of 150 is 100 wide, covering x 3 to 102, so offsets 5
    // and 95 show the cover while 105 and 145 do not.
    QCOMPARE(describe(image.pixelColor(3 + 5, middle)), describe(cover));
    QCOMPARE(describe(image.pixelColor(3 + 95, middle)), describe(cover));
    QCOMPARE(describe(image.pixelColor(3 + 105, middle)), describe(background));
    QCOMPARE(describe(image.pixelColor(3 + 145, middle)), describe(background));
}

void TestPainters::markupAndSpacesDrawnAsPlainText_data()
{
    QTest::addColumn<QString>("painter");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("looksLike");
    // Three cases for each list painter; scenario cards are not included here.
    for (const char *name : {"media", "text", "prj"}) {
        const QString p = QLatin1String(name);
        QTest::addRow("%s: bold word", name)
            << p << QStringLiteral("<b>Клетка</b> растения") << QStringLiteral("Клетка растения");
        QTest::addRow("%s: two spaces", name)
            << p << QStringLiteral("Клетка  растения") << QStringLiteral("Клетка растения");
        QTest::addRow("%s: entity", name)
            << p << QStringLiteral("Рыбы &amp; птицы") << QStringLiteral("Рыбы & птицы");
    }
}

void TestPainters::markupAndSpacesDrawnAsPlainText()
{
    QFETCH(QString, painter);
    QFETCH(QString, title);
    QFETCH(QString, looksLike);
    const auto delegate = this->painter(painter);
    // All three renders use Kind::Title, so only the title text differs between them.
    const QImage drawn = render(*delegate, addItem(Kind::Title, title)->index(), rowSize, false);
    const QImage expected = render(*delegate, addItem(Kind::Title, looksLike)->index(), rowSize, false);
    const QImage untitled = render(*delegate, addItem(Kind::Title, QString())->index(), rowSize, false);
    // Without this check, a painter that drew no title at all would also pass the equality that
    // follows.
    QVERIFY(expected != untitled);
    // Identical whole images show that tags are dropped, repeated spaces collapse and the entity
    // is decoded before drawing.
    QVERIFY(drawn == expected);
}

void TestPainters::noneDurationNeverDrawn_data()
{
    QTest::addColumn<QString>("painter");
    QTest::addColumn<QSize>("size");
    QTest::newRow("library row") << "media" << rowSize;
    QTest::newRow("text row") << "text" << rowSize;
    QTest::newRow("film row") << "prj" << rowSize;
    // The scenario card is checked at its own size, since it lays out its duration differently
    // from a row.
    QTest::newRow("scenario card") << "scns" << cardSize;
}

void TestPainters::noneDurationNeverDrawn()
{
    QFETCH(QString, painter);
    QFETCH(QSize, size);
    const auto delegate = this->painter(painter);
    QStandardItem *item = addItem(Kind::VideoFragment, QStringLiteral("Опыт"));
    // The same item is rendered before and after each change, so only Role::dtime differs between
    // the compared images.
    const QImage without = render(*delegate, item->index(), size, false);
    item->setData(QStringLiteral("None"), Role::dtime);
    // The literal string None must look exactly like a missing duration.
    QVERIFY(render(*delegate, item->index(), size, false) == without);
    item->setData(QStringLiteral("0:01:05"), Role::dtime);
    // A real duration must change the image, which shows the row above would have caught a drawn
    // "None".
    QVERIFY(render(*delegate, item->index(), size, false) != without);
}

void TestPainters::changedIconShowsNewPicture()
{
    const MediaItemDelegate delegate(m_fonts);
    QStandardItem *item = addItem(Kind::Image, QStringLiteral("Лист"), solidCover(Qt::red));
    const QPoint inside(10 + 65, rowSize.height() / 2);
    QCOMPARE(describe(render(delegate, item->index(), rowSize, false).pixelColor(inside)),
             describe(QColor(Qt::red)));

    item->setIcon(solidCover(Qt::blue));
    QCOMPARE(describe(render(delegate, item->index(), rowSize, false).pixelColor(inside)),
             describe(QColor(Qt::blue)));

    // An icon changed in place is another picture too.
    QIcon icon = item->icon();
    // A second pixmap of the same 300 by 300 size is added to the icon that is already set.
    QPixmap yellow(300, 300);
    yellow.fill(Qt::yellow);
    icon.addPixmap(yellow);
    // Clearing the icon first makes the item store a different value in between, before the
    // modified icon is set.
    item->setIcon(QIcon());
    item->setIcon(icon);
    const QColor seen = render(delegate, item->index(), rowSize, false).pixelColor(inside);
    // The expected colour is taken from what QIcon itself returns for 300 by 300 rather than
    // assumed to be yellow, since which of the two same-size pixmaps QIcon returns is its own
    // choice.
    QCOMPARE(describe(seen), describe(QColor(icon.pixmap(300, 300).toImage().pixelColor(150, 150))));

    item->setIcon(QIcon());
    // With no icon, the thumbnail centre stays the background colour.
    QCOMPARE(describe(render(delegate, item->index(), rowSize, false).pixelColor(inside)),
             describe(background));
}

void TestPainters::thumbnailKeepsLogicalSizeOnDenseImage()
{
    const MediaItemDelegate delegate(m_fonts);
    const QColor cover(0x00, 0x40, 0x00);
    const QModelIndex index = addItem(Kind::Image, QStringLiteral("Лист"), solidCover(cover))->index();
    // The result is discarded; the point is that the dense render below follows an ordinary render
    // of the same index.
    render(delegate, index, rowSize, false);
    const QImage dense = render(delegate, index, rowSize, false, 2);
    // At ratio 2, device row 155 is logical row 77.5, the row's vertical middle.
    const int middle = rowSize.height(); // the middle in device pixels
    // The thumbnail runs from logical x 10 to 140, which is 20 to 280 in device pixels; x 30 and
    // 270 lie just inside it, and 284, logical 142, lies just outside.
    QCOMPARE(describe(dense.pixelColor(2 * 10 + 10, middle)), describe(cover));
    QCOMPARE(describe(dense.pixelColor(2 * 140 - 10, middle)), describe(cover));
    QCOMPARE(describe(dense.pixelColor(2 * 140 + 4, middle)), describe(background));
}

void TestPainters::missingFileCardDimmed()
{
    const ScnsItemDelegate delegate(m_fonts);
    QStandardItem *item = addItem(Kind::VideoFragment, QStringLiteral("урок.mp4"));
    // FOU is set to 1 so that availability is what decides the card's look here.
    item->setData(1, Role::FOU);
    // Left of the thumbnail, below the caption box and above the glyph: bare card.
    const QPoint bare(10, 120);
    const QColor kind = kindColour(Kind::VideoFragment);

    item->setData(0, Role::available);
    // Availability 0 gives a card in the full kind colour at the sample point.
    QCOMPARE(describe(render(delegate, item->index(), cardSize, false).pixelColor(bare)), describe(kind));

    // Both an integer 1 and a boolean true in Role::available mark the file as missing.
    for (const QVariant &missing : {QVariant(1), QVariant(true)}) {
        item->setData(missing, Role::available);
        // The expected dimming is the channel-wise average of kind and background using integer
        // division; for example, a channel of 0xE1 against the background's 0x20 gives 0x80.
        const QColor half((kind.red() + background.red()) / 2, (kind.green() + background.green()) / 2,
                          (kind.blue() + background.blue()) / 2);
        const QColor seen = render(delegate, item->index(), cardSize, false).pixelColor(bare);
        QVERIFY2(near(seen, half, 2), qPrintable(describe(seen)));
    }
}

void TestPainters::selectedCardFramedInKindColour_data()
{
    QTest::addColumn<QColor>("listBase");
    QTest::addColumn<QColor>("listText");
    QTest::addColumn<int>("kind");
    const QColor dark(0x23, 0x26, 0x29);
    const QColor light(Qt::white);
    // Five kinds under a dark and a light list give 10 rows, each named by its theme and the
    // kind's numeric value.
    for (const int kind : {int(Kind::VideoFragment), int(Kind::AudioFragment), int(Kind::Image),
                           int(Kind::Title), int(Kind::Question)}) {
        QTest::addRow("dark theme, kind %d", kind) << dark << QColor(0xEF, 0xF0, 0xF1) << kind;
        QTest::addRow("light theme, kind %d", kind) << light << dark << kind;
    }
}

void TestPainters::selectedCardFramedInKindColour()
{
    QFETCH(QColor, listBase);
    QFETCH(QColor, listText);
    QFETCH(int, kind);
    const ScnsItemDelegate delegate(m_fonts);
    const QModelIndex index = addItem(kind, QStringLiteral("Слот"))->index();
    const QColor colour = kindColour(kind);
    // Left of the card and below its caption: the frame, then the list between it and the card.
    const QPoint frame(1, 120);
    const QPoint gap(3, 120);

    const QImage selected = render(delegate, index, cardSize, true, listBase, listText);
    const QColor seen = selected.pixelColor(frame);
    // A frame contrast of at least 3:1 against the list keeps the frame visible on both dark and
    // light lists.
    QVERIFY2(contrastRatio(seen, listBase) >= 3.0, qPrintable(describe(seen)));
    // The kind's own colour wherever the list lets it be seen.
    if (contrastRatio(colour, listBase) >= 3.0)
        QCOMPARE(describe(seen), describe(colour));
    else
        QVERIFY2(seen.hue() == -1 || qAbs(seen.hue() - colour.hue()) <= 20, qPrintable(describe(seen)));
    QCOMPARE(describe(selected.pixelColor(gap)), describe(listBase));
    QCOMPARE(describe(selected.pixelColor(10, 120)), describe(colour));

    const QImage plain = render(delegate, index, cardSize, false, listBase, listText);
    // Unselected, both the frame position and a point on the top edge show only the list.
    QCOMPARE(describe(plain.pixelColor(frame)), describe(listBase));
    QCOMPARE(describe(plain.pixelColor(100, 3)), describe(listBase));
}

void TestPainters::playingCardShowsPlayMark()
{
    // Not const, because setPlayingSlot changes which slot the delegate marks.
    ScnsItemDelegate delegate(m_fonts);
    const QModelIndex index = addItem(Kind::Title, QStringLiteral("Титр"))->index();
    const QModelIndex other = addItem(Kind::Title, QStringLiteral("Другой"))->index();
    const QColor colour = kindColour(Kind::Title);
    // The middle of the thumbnail's place, and a point of the disc beside the glyph.
    const QRect badge(104 - 28, 104 - 28, 56, 56);
    const QPoint disc(badge.left() + 6, badge.center().y());
    // The disc is the kind colour with #111111 laid over it at alpha 0xCC/255, about 0.8; a
    // channel of 200 therefore becomes 200 × 0.2 + 17 × 0.8 = 53.6, rounded to 54.
    const qreal a = 0xCC / 255.0;
    const QColor dark(qRound(colour.red() * (1 - a) + 0x11 * a), qRound(colour.green() * (1 - a) + 0x11 * a),
                      qRound(colour.blue() * (1 - a) + 0x11 * a));

    QCOMPARE(describe(render(delegate, index, cardSize, false).pixelColor(disc)), describe(colour));
    delegate.setPlayingSlot(index);
    const QImage playing = render(delegate, index, cardSize, false);
    QVERIFY2(near(playing.pixelColor(disc), dark, 2), qPrintable(describe(playing.pixelColor(disc))));
    // Only that slot.
    QCOMPARE(describe(render(delegate, other, cardSize, false).pixelColor(disc)), describe(colour));
    // Selected and playing: both marks.
    const QImage both = render(delegate, index, cardSize, true);
    QVERIFY(near(both.pixelColor(disc), dark, 2));
    // When selected, the frame position at x = 1 is painted as well, so selection and playing show
    // together.
    QVERIFY(!near(both.pixelColor(1, 120), background));
    if (m_realFonts) {
        // The white play glyph can only be counted when the icon font is loaded.
        int white = 0;
        for (int y = badge.top(); y <= badge.bottom(); ++y)
            for (int x = badge.left(); x <= badge.right(); ++x)
                white += near(playing.pixelColor(x, y), Qt::white, 40);
        QVERIFY2(white > 40, qPrintable(QString::number(white)));
    }
}

void TestPainters::captionInDarkBox()
{
    const ScnsItemDelegate delegate(m_fonts);
    const QModelIndex index = addItem(Kind::Title, QStringLiteral("Титр"))->index();
    const QImage image = render(delegate, index, cardSize, false);
    const QColor kind = kindColour(Kind::Title);
    // The caption box is #111111 over the kind colour at alpha 0x99/255, about 0.6.
    const qreal a = 0x99 / 255.0;
    const QColor shaded(qRound(kind.red() * (1 - a) + 0x11 * a), qRound(kind.green() * (1 - a) + 0x11 * a),
                        qRound(kind.blue() * (1 - a) + 0x11 * a));
    // The box starts 5 above the caption's top at 15 and spans the card's width.
    QVERIFY2(near(image.pixelColor(6, 12), shaded, 2), qPrintable(describe(image.pixelColor(6, 12))));
    // Samples near the left and right edges of the 205-wide card show that the box spans its
    // width.
    QVERIFY2(near(image.pixelColor(195, 12), shaded, 2), qPrintable(describe(image.pixelColor(195, 12))));
    // Well below the box, the card shows its plain kind colour.
    QCOMPARE(describe(image.pixelColor(6, 100)), describe(kind));
    int white = 0;
    // More than 10 near-white pixels in the caption's area mean the caption text is drawn in white
    // on the box.
    for (int y = 15; y < 40; ++y)
        for (int x = 10; x < 60; ++x)
            white += near(image.pixelColor(x, y), Qt::white, 40);
    QVERIFY(white > 10);
}

void TestPainters::sourceMarks()
{
    if (!m_realFonts)
        QSKIP("the source marks need the icon font beside the test");
    const ScnsItemDelegate delegate(m_fonts);
    // Bottom centre of the card, clear of the kind glyph on the left.
    const QRect markArea(80, cardSize.height() - 5 - 30, 40, 25);
    const QColor kind = kindColour(Kind::AudioFragment);
    const QColor dimmed((kind.red() + background.red()) / 2, (kind.green() + background.green()) / 2,
                        (kind.blue() + background.blue()) / 2);
    QStandardItem *item = addItem(Kind::AudioFragment, QStringLiteral("звук"));

    item->setData(0, Role::FOU);
    // With FOU 0 the card's mark area differs from the kind colour in no pixel, so no source mark
    // is drawn.
    QCOMPARE(count(ink(render(delegate, item->index(), cardSize, false), markArea, kind)), 0);

    item->setData(QVariant(), Role::FOU);
    const QImage repeated = ink(render(delegate, item->index(), cardSize, false), markArea, kind);
    QVERIFY(count(repeated) > 10);

    item->setData(1, Role::FOU);
    item->setData(0, Role::available);
    const QImage present = ink(render(delegate, item->index(), cardSize, false), markArea, kind);
    item->setData(1, Role::available);
    // Once the file is missing the whole card is dimmed, so ink here is measured against the
    // dimmed colour rather than the kind colour.
    const QImage missing = ink(render(delegate, item->index(), cardSize, false), markArea, dimmed);
    QVERIFY(count(present) > 10);
    QVERIFY(count(missing) > 10);
    // Each state must draw a mark of its own shape; the masks come from the same area, so only the
    // shape is being compared.
    QVERIFY(present != missing);
    QVERIFY(present != repeated);

    // A page shows that the scenario file will not hold it, not that a file is there.
    QStandardItem *page = addItem(Kind::Html, QStringLiteral("page"));
    page->setData(1, Role::FOU);
    page->setData(0, Role::available);
    const QImage unsaved =
        ink(render(delegate, page->index(), cardSize, false), markArea, kindColour(Kind::Html));
    QVERIFY(count(unsaved) > 10);
    QVERIFY(unsaved != present);

    // The kind glyph on the left is the same in all three cases.
    const QRect glyphArea(10, cardSize.height() - 45, 40, 40);
    item->setData(0, Role::available);
    const QImage glyphPresent = ink(render(delegate, item->index(), cardSize, false), glyphArea, kind);
    item->setData(QVariant(), Role::FOU);
    // Switching from a present file to an unset FOU must leave the kind glyph's mask unchanged.
    QCOMPARE(ink(render(delegate, item->index(), cardSize, false), glyphArea, kind), glyphPresent);
}

void TestPainters::invalidIndexPaintsNothing()
{
    // Every one of the four painters is checked: painted with selection on, none may touch the
    // image, and each must report an invalid size.
    for (const char *name : {"media", "text", "prj", "scns"}) {
        const auto delegate = painter(QLatin1String(name));
        const QImage image = render(*delegate, QModelIndex(), rowSize, true);
        QImage untouched(rowSize, QImage::Format_ARGB32_Premultiplied);
        untouched.fill(background);
        QVERIFY2(image == untouched, name);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), rowSize);
        // A default QSize is invalid (-1 by -1), which is what each delegate must return for an
        // invalid index.
        QCOMPARE(delegate->sizeHint(option, QModelIndex()), QSize());
    }
}

void TestPainters::sizeHints_data()
{
    QTest::addColumn<QString>("painter");
    QTest::addColumn<QSize>("hint");
    // These are the expected hints when the option width is 500 and the title fits on one line.
    QTest::newRow("library row") << "media" << QSize(505, 155);
    QTest::newRow("text row") << "text" << QSize(505, 155);
    QTest::newRow("film row") << "prj" << QSize(505, 155);
    QTest::newRow("scenario card") << "scns" << QSize(205, 205);
}

void TestPainters::sizeHints()
{
    QFETCH(QString, painter);
    QFETCH(QSize, hint);
    const auto delegate = this->painter(painter);
    QStyleOptionViewItem option;
    // A 500-wide option gives the row painters room to wrap a long title.
    option.rect = QRect(0, 0, 500, 100);
    const QModelIndex shortTitle = addItem(Kind::Title, QStringLiteral("Клетка"))->index();
    QCOMPARE(delegate->sizeHint(option, shortTitle), hint);

    // A title that needs many lines makes a library row taller; a card never grows.
    QStringList words;
    // A 60-word title is far too long for one line at that width.
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("клетка");
    const QModelIndex longTitle = addItem(Kind::Title, words.join(QLatin1Char(' ')))->index();
    const QSize grown = delegate->sizeHint(option, longTitle);
    QCOMPARE(grown.width(), hint.width());
    if (painter == QLatin1String("scns"))
        QCOMPARE(grown.height(), hint.height());
    else
        QVERIFY(grown.height() > hint.height() + 50);
}

void TestPainters::unsizedViewGetsOneLineRows()
{
    // Before a view has a width, a title cannot wrap; one word per line would make every row
    // hundreds of pixels tall.
    const MediaItemDelegate delegate(m_fonts);
    const QModelIndex index =
        addItem(Kind::VideoFragment, QStringLiteral("Строение растительной клетки под микроскопом"))->index();
    // A default option carries an empty rect, which is the situation a view is in before it has
    // been sized.
    QStyleOptionViewItem option;
    QCOMPARE(delegate.sizeHint(option, index).height(), 155);
}

// The macro from testmain.h supplies main for this test class, and the moc include builds the
// slots declared in this file.
LOVENTA_TEST_MAIN(TestPainters)
#include "tst_painters.moc"
