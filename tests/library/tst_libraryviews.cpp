/*
 * Checks three of the library's display helpers against the app's fonts: cutToLines on heading
 * text, setCollectionHeading on a live label as its width changes, and the drag picture a
 * QMediaListView makes for a dragged row. initTestCase loads the fonts once, and every test shares
 * them. The heading and drag tests show real windows and wait for them to be exposed before they
 * measure anything. Data rows feed headingLines and the drag test; each row names its input and
 * the outcome it expects.
 */
#include <QtTest>

#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QStandardItemModel>

#include "common/appfonts.h"
#include "library/collectionheading.h"
#include "library/dragthumbnail.h"
#include "library/qmedialistview.h"
#include "store/itemroles.h"
#include "store/kinds.h"
#include "testmain.h"

namespace {

// A long name with many spaces. It must be cut at 400 or 420 pixels and left whole in a very wide
// heading.
const QString longName =
    QString::fromUtf8("Природа России: растения, животные и грибы лесов, степей, тундры и "
                      "пустынь нашей большой страны от Калининграда до Камчатки");

// A plain filled icon of the given size. Landscape and portrait sizes check that the drag
// thumbnail keeps within its square limit either way.
QIcon cover(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::darkGreen);
    return QIcon(pixmap);
}

} // namespace

class TestLibraryViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void headingLines_data();
    void headingLines();
    void headingFollowsItsWidth();
    void dragShowsThumbnailBesideThePointer_data();
    void dragShowsThumbnailBesideThePointer();

private:
    AppFonts m_fonts;
};

void TestLibraryViews::initTestCase()
{
    // If the app fonts are not found next to the test binary, the fallback set keeps the
    // font-dependent tests running.
    if (!m_fonts.load(QCoreApplication::applicationDirPath()))
        m_fonts = AppFonts::fallback();
}

// Each row gives the text, a suffix that must survive at the end, the width in pixels, and whether
// the text is expected to be cut. For example, 200 of one character with no space to break at
// cannot fit two lines of 400 pixels, so it is cut; 25 of the same character fit.
void TestLibraryViews::headingLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short name") << QString::fromUtf8("Природа России") << QString() << 400 << false;
    QTest::newRow("long name") << longName << QString() << 400 << true;
    QTest::newRow("long name, wide heading") << longName << QString() << 3000 << false;
    QTest::newRow("one endless word") << QString(200, QChar(0x436)) << QString() << 400 << true;
    QTest::newRow("a word a little too long") << QString(25, QChar(0x436)) << QString() << 400 << false;
    QTest::newRow("loading note stays") << longName << QString::fromUtf8("...загружается") << 400 << true;
    QTest::newRow("short name loading")
        << QString::fromUtf8("Природа") << QString::fromUtf8("...загружается") << 400 << false;
}

void TestLibraryViews::headingLines()
{
    QFETCH(QString, text);
    QFETCH(QString, suffix);
    QFETCH(int, width);
    QFETCH(bool, cut);
    // The metrics must use the same bold 20-point font that is passed to cutToLines, or the width
    // checks would measure other glyphs.
    QFont font = m_fonts.fontMain;
    font.setPointSize(20);
    font.setBold(true);
    const QFontMetrics metrics(font);

    bool wasCut = false;
    const QString shown = cutToLines(text, suffix, font, width, 2, &wasCut);
    QCOMPARE(wasCut, cut);
    const QStringList lines = shown.split(QLatin1Char('\n'));
    QVERIFY2(lines.size() <= 2, qPrintable(shown));
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
    QVERIFY(shown.endsWith(suffix));
    if (cut) {
        // A cut shows the ellipsis character U+2026 somewhere in the text.
        QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    } else if (!shown.contains(QLatin1Char('\n'))) {
        // Left for the label to wrap at its spaces.
        QCOMPARE(shown, text + suffix);
    } else {
        // A break forced inside a word adds a newline but must not drop or change any character.
        // Both sides are therefore compared with spaces and newlines removed.
        QCOMPARE(QString(shown).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char(' ')),
                 QString(text + suffix).remove(QLatin1Char(' ')));
    }
}

// A real label is used here, so the test also covers what happens on resize and the tool tip, not
// only the cutting.
void TestLibraryViews::headingFollowsItsWidth()
{
    QLabel heading;
    heading.setStyleSheet(QStringLiteral("QLabel {font-size: 20pt; font-weight: bold;}"));
    heading.resize(420, 200);
    heading.show();
    QVERIFY(QTest::qWaitForWindowExposed(&heading));
    setCollectionHeading(&heading, longName);
    // The height check below allows 4 pixels of slack over two line spacings.
    const int twoLines = 2 * QFontMetrics(heading.font()).lineSpacing();
    QVERIFY(heading.text() != longName);
    QCOMPARE(heading.toolTip(), longName);
    QVERIFY2(heading.heightForWidth(heading.width()) <= twoLines + 4, qPrintable(heading.text()));

    // A wider pane shows the whole name, and then there is nothing to tell in a tool tip.
    heading.resize(4000, 200);
    QCOMPARE(heading.text(), longName);
    QVERIFY(heading.toolTip().isEmpty());

    heading.resize(420, 200);
    QCOMPARE(heading.toolTip(), longName);
    // A name that holds markup characters is shown as written.
    setCollectionHeading(&heading, QStringLiteral("<b>Мир</b>"));
    QCOMPARE(heading.text(), QStringLiteral("<b>Мир</b>"));
    // The plain-text format is what stops the tags from being rendered as bold.
    QCOMPARE(heading.textFormat(), Qt::PlainText);
}

void TestLibraryViews::dragShowsThumbnailBesideThePointer_data()
{
    QTest::addColumn<QIcon>("icon");
    QTest::addColumn<bool>("hasCover");
    QTest::newRow("landscape cover") << cover(QSize(400, 300)) << true;
    QTest::newRow("portrait cover") << cover(QSize(200, 300)) << true;
    QTest::newRow("no cover") << QIcon() << false;
}

// Builds a two-row model marked as video fragments and drags the first row with synthetic mouse
// events. It then inspects the QDrag that the view still holds as a child.
void TestLibraryViews::dragShowsThumbnailBesideThePointer()
{
    QFETCH(QIcon, icon);
    QFETCH(bool, hasCover);
    QStandardItemModel model;
    for (const char *title :
         {"Весна: просыпается лес, и в нём поют птицы, журчат ручьи, тает снег", "Лето"}) {
        auto *item = new QStandardItem(QString::fromUtf8(title));
        item->setData(Kind::VideoFragment, Role::MType);
        item->setIcon(icon);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        model.appendRow(item);
    }
    QMediaListView view(m_fonts);
    view.setModel(&model);
    view.resize(700, 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // Press on the first row and pull it away, as a hand on the mouse does.
    const QPoint start = view.visualRect(model.index(0, 0)).center();
    QWidget *viewport = view.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    // The first move makes the list ready to drag, the next one far enough away starts it.
    for (const QPoint step : {QPoint(2, 1), QPoint(60, 40)}) {
        // The moves are sent directly with Qt::LeftButton in the buttons state, so the view sees
        // the button held down as it would during a real drag.
        QMouseEvent move(QEvent::MouseMove, start + step, viewport->mapToGlobal(start + step), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, start + QPoint(60, 40));

    // The drag is gone once events run again; until then it tells what it carried.
    const QDrag *drag = view.findChild<QDrag *>();
    QVERIFY(drag);
    QVERIFY(drag->mimeData()->hasFormat(QStringLiteral("application/x-qstandarditemmodeldatalist")));
    // Dividing by the device pixel ratio checks the limits in logical pixels, so high-density
    // screens pass the same bounds.
    const QSizeF size = QSizeF(drag->pixmap().size()) / drag->pixmap().devicePixelRatioF();
    if (hasCover) {
        QVERIFY2(size.width() <= dragThumbnailSide && size.height() <= dragThumbnailSide,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    } else {
        // One line of the title, cut short; never the whole 700-pixel row.
        QVERIFY2(size.width() <= dragChipWidth &&
                     size.height() < 2 * QFontMetrics(view.font()).lineSpacing() + 4,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    }
    // With a cover or without one, the picture must not shrink to a speck.
    QVERIFY(size.width() > 10 && size.height() > 10);
    // The picture hangs beside the pointer, not over the point where the items will land.
    QVERIFY(drag->hotSpot().x() < 0 && drag->hotSpot().y() < 0);
    // Dragging must not move or drop any row of the model.
    QCOMPARE(model.rowCount(), 2);
}

LOVENTA_TEST_MAIN(TestLibraryViews)
#include "tst_libraryviews.moc"
