/*
 * Tests an ImageZoomView placed inside a Pane, the way the player embeds it, through its zoom
 * counter, its transform, synthetic wheel and mouse events, resizes and screen grabs. A zoom step
 * multiplies the fitted scale by 1.05 in or 0.95 out, up to maxZoomSteps, and the tests trace
 * these products. init builds a fresh pane and view for every test and cleanup deletes them, while
 * initTestCase encodes the large JPEG and PNG once. Pictures are painted in four coloured
 * quarters, so a grab shows which part is on screen. Large pictures are checked to be decoded only
 * as large as the deepest zoom needs, with scene coordinates kept at full size.
 */
#include <QtTest>

#include <QBuffer>
#include <QGraphicsPixmapItem>
#include <QPainter>
#include <QRubberBand>
#include <QScrollBar>
#include <QTemporaryDir>

#include "player/imagezoomview.h"
#include "testmain.h"

namespace {

// The view's geometry; init removes the frame, so the viewport has this size too.
const QSize viewSize(400, 300);
const QSize bigSize(6000, 4000); // 24 megapixels, as a camera takes them

// A picture whose quarters differ, so that a shown part can be told from another.
QImage picture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // For odd sizes the right and bottom quarters take the extra pixel, e.g. width 801 gives 400
    // left and 401 right.
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, QColor(200, 40, 40));
    painter.fillRect(w, 0, size.width() - w, h, QColor(40, 200, 40));
    painter.fillRect(0, h, w, size.height() - h, QColor(40, 40, 200));
    painter.fillRect(w, h, size.width() - w, size.height() - h, QColor(220, 220, 40));
    return image;
}

// Encodes into memory, so the tests can pass bytes directly or write them to a file first.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// JPEG keeps colours only nearly.
bool near(const QColor &a, const QColor &b)
{
    // Each channel may differ by at most 3.
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
}

// The enclosing player pane: it only notes the double-clicks that reach it.
class Pane : public QWidget
{
public:
    // Which buttons' double-clicks the view passed on to its parent.
    QList<Qt::MouseButton> doubleClicks;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override { doubleClicks << event->button(); }
};

} // namespace

class TestImageZoomView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void zoomSequences_data();
    void zoomSequences();
    void widening_data();
    void widening();
    void nothingToZoomWithoutPicture();
    void drawnSmoothlyAtRest();
    void drags_data();
    void drags();
    void doubleClicks();
    void bigPictureDecodedAtShownSize_data();
    void bigPictureDecodedAtShownSize();
    void growingViewDecodesSharper();
    void smallPictureDecodedWhole();
    void badInput_data();
    void badInput();

private:
    // The scale of a picture of this size fitted into the view.
    qreal fitted(const QSizeF &size) const;
    // Sends one wheel event at the viewport centre with a vertical angle delta; 120 is one
    // standard notch.
    void sendWheel(int delta);
    // Sends to the viewport directly, so press, move and release can carry exactly the buttons
    // each row needs.
    void sendMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, const QPoint &at);

    QByteArray m_bigJpeg;
    QByteArray m_bigPng;
    Pane *m_pane = nullptr;
    ImageZoomView *m_view = nullptr;
};

void TestImageZoomView::initTestCase()
{
    const QImage big = picture(bigSize);
    m_bigJpeg = encoded(big, "JPEG");
    m_bigPng = encoded(big, "PNG");
}

void TestImageZoomView::init()
{
    m_pane = new Pane;
    // The pane is larger than the view, leaving room for the view to grow in the resize tests.
    m_pane->resize(900, 700);
    m_view = new ImageZoomView(m_pane);
    // Without a frame the view's size equals its viewport's, which fitted() relies on.
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setGeometry(QRect(QPoint(0, 0), viewSize));
    m_pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pane));
}

void TestImageZoomView::cleanup()
{
    delete m_pane;
}

qreal TestImageZoomView::fitted(const QSizeF &size) const
{
    // A fitted picture leaves no scroll bars.
    const QSize port = m_view->size();
    // The smaller ratio wins, e.g. 800×500 in 400×300 gives min(0.5, 0.6) = 0.5.
    return qMin(port.width() / size.width(), port.height() / size.height());
}

void TestImageZoomView::sendWheel(int delta)
{
    const QPoint at = m_view->viewport()->rect().center();
    QWheelEvent wheel(at, m_view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view->viewport(), &wheel);
}

void TestImageZoomView::sendMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                                  const QPoint &at)
{
    QMouseEvent event(type, at, m_view->viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &event);
}

void TestImageZoomView::zoomSequences_data()
{
    // "+" and "-" zoom in and out, "W" and "w" turn the wheel up and down, "0" turns it by
    // nothing, "n" sets a new picture.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("counter");
    QTest::addColumn<qreal>("scale"); // relative to fitted
    // The scale factor, relative to fitted, at the deepest zoom.
    const qreal ceiling = std::pow(1.05, ImageZoomView::maxZoomSteps);
    // Returning to zero steps restores the fitted scale exactly, not 1.05³·0.95³ ≈ 0.9925.
    QTest::newRow("three in, three out: exactly fitted") << "+++---" << 0 << 1.0;
    QTest::newRow("a fourth out changes nothing") << "+++----" << 0 << 1.0;
    QTest::newRow("out on a fitted picture") << "-" << 0 << 1.0;
    // Above zero steps the factors do not cancel: one step left gives 1.05·1.05·0.95 ≈ 1.047, not
    // 1.05.
    QTest::newRow("in and out drift until fitted") << "++-" << 1 << 1.05 * 1.05 * 0.95;
    QTest::newRow("wheel up twice, down once") << "WWw" << 1 << 1.05 * 1.05 * 0.95;
    // A wheel turn of zero counts as a zoom out.
    QTest::newRow("a wheel turn of nothing zooms out") << "W0" << 0 << 1.0;
    QTest::newRow("in up to the ceiling")
        << QString(ImageZoomView::maxZoomSteps, QLatin1Char('+')) << ImageZoomView::maxZoomSteps << ceiling;
    QTest::newRow("in past the ceiling changes nothing")
        << QString(ImageZoomView::maxZoomSteps + 5, QLatin1Char('+')) << ImageZoomView::maxZoomSteps
        << ceiling;
    // Only the first maxZoomSteps presses counted, so as many steps out return to fitted.
    QTest::newRow("back from the ceiling in as many steps")
        << QString(ImageZoomView::maxZoomSteps + 5, QLatin1Char('+')) +
               QString(ImageZoomView::maxZoomSteps, QLatin1Char('-'))
        << 0 << 1.0;
    // The new 300×900 picture is fitted at min(400/300, 300/900) ≈ 0.333 with the counter at 0.
    QTest::newRow("a new picture while zoomed is fitted") << "+++n" << 0 << 1.0;
}

void TestImageZoomView::zoomSequences()
{
    QFETCH(QString, steps);
    QFETCH(int, counter);
    QFETCH(qreal, scale);
    QSizeF size(800, 500);
    m_view->setImage(picture(size.toSize()));
    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case '+':
            m_view->zoomer(true);
            break;
        case '-':
            m_view->zoomer(false);
            break;
        case 'W':
            sendWheel(120);
            break;
        case 'w':
            sendWheel(-120);
            break;
        case '0':
            sendWheel(0);
            break;
        case 'n':
            size = QSizeF(300, 900);
            m_view->setImage(QPixmap::fromImage(picture(size.toSize())));
            break;
        }
        // Scroll bars come and go between the presenter's steps.
        QCoreApplication::processEvents();
    }
    QCOMPARE(m_view->zoomSteps(), counter);
    const qreal expected = fitted(size) * scale;
    // A relative tolerance of 1e-9 absorbs the rounding of the repeated multiplications.
    QVERIFY2(qAbs(m_view->transform().m11() / expected - 1) < 1e-9,
             qPrintable(QString::number(m_view->transform().m11())));
    // Both axes share one scale.
    QCOMPARE(m_view->transform().m22(), m_view->transform().m11());
    // Zooming is about the centre of the view, which stays on the centre of the picture.
    const QPointF centre = m_view->mapToScene(m_view->viewport()->rect().center());
    // Two viewport pixels, converted to scene units, plus one unit of slack.
    QVERIFY(qAbs(centre.x() - size.width() / 2) < 2 / m_view->transform().m11() + 1);
    QVERIFY(qAbs(centre.y() - size.height() / 2) < 2 / m_view->transform().m11() + 1);
}

void TestImageZoomView::widening_data()
{
    QTest::addColumn<QSize>("change");
    QTest::addColumn<bool>("refitted");
    // Widening by 18 or more, or narrowing by 20, refits; widening by 17 or less or growing only
    // in height keeps the zoom.
    QTest::newRow("10 pixels wider: kept") << QSize(10, 0) << false;
    QTest::newRow("17 pixels wider: kept") << QSize(17, 0) << false;
    QTest::newRow("18 pixels wider: refitted") << QSize(18, 0) << true;
    QTest::newRow("20 pixels wider: refitted") << QSize(20, 0) << true;
    QTest::newRow("20 pixels narrower: refitted") << QSize(-20, 0) << true;
    QTest::newRow("100 pixels higher: kept") << QSize(0, 100) << false;
}

void TestImageZoomView::widening()
{
    QFETCH(QSize, change);
    QFETCH(bool, refitted);
    m_view->setImage(picture(QSize(800, 500)));
    // Three steps give 0.5·1.05³ ≈ 0.579, so 800 wide shows at about 463 pixels, more than 400,
    // and a horizontal scroll bar appears.
    for (int i = 0; i < 3; ++i)
        m_view->zoomer();
    QCoreApplication::processEvents();
    QVERIFY(m_view->horizontalScrollBar()->isVisible());
    const qreal zoomed = m_view->transform().m11();
    m_view->resize(viewSize + change);
    QCoreApplication::processEvents();
    if (refitted) {
        QCOMPARE(m_view->zoomSteps(), 0);
        QVERIFY(qAbs(m_view->transform().m11() / fitted(QSizeF(800, 500)) - 1) < 1e-9);
    } else {
        QCOMPARE(m_view->zoomSteps(), 3);
        QCOMPARE(m_view->transform().m11(), zoomed);
    }
    // Qt's own resize handling ran too: the scroll range matches the new viewport.
    const qreal shownWidth = 800 * m_view->transform().m11();
    QVERIFY(qAbs(m_view->horizontalScrollBar()->maximum() -
                 qMax(0.0, shownWidth - m_view->viewport()->width())) <= 1);
}

void TestImageZoomView::nothingToZoomWithoutPicture()
{
    // With no picture, zooming, the wheel and a reset leave the transform as it was.
    const QTransform before = m_view->transform();
    m_view->zoomer(true);
    sendWheel(120);
    m_view->resetZoomer();
    QCOMPARE(m_view->zoomSteps(), 0);
    QCOMPARE(m_view->transform(), before);
    QVERIFY(!m_view->hasImage());

    // A view cleared with an empty pixmap is as empty.
    m_view->setImage(picture(QSize(800, 500)));
    m_view->zoomer();
    m_view->setImage(QPixmap());
    QVERIFY(!m_view->hasImage());
    QCOMPARE(m_view->zoomSteps(), 0);
    m_view->zoomer(true);
    sendWheel(120);
    QCOMPARE(m_view->zoomSteps(), 0);
    // Clearing leaves the identity transform, and later zooming cannot move it.
    QCOMPARE(m_view->transform(), QTransform());
}

void TestImageZoomView::drawnSmoothlyAtRest()
{
    m_view->setImage(picture(QSize(800, 500)));
    // value(0) gives null when the scene is empty, which the next check catches.
    auto *item = qgraphicsitem_cast<QGraphicsPixmapItem *>(m_view->scene()->items().value(0));
    QVERIFY(item);
    // QTRY because smooth drawing returns only after the scale has settled.
    QTRY_COMPARE(item->transformationMode(), Qt::SmoothTransformation);
    // While the scale changes the picture is drawn plainly, fast enough for every step.
    m_view->zoomer();
    // Checked straight after the step, before smooth drawing comes back.
    QCOMPARE(item->transformationMode(), Qt::FastTransformation);
    QTRY_COMPARE(item->transformationMode(), Qt::SmoothTransformation);
}

void TestImageZoomView::drags_data()
{
    QTest::addColumn<int>("buttonCode");
    QTest::addColumn<bool>("panEnabled");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<bool>("band");
    // Left drags pan only while panning is enabled; right drags draw a rubber band and never move
    // the picture.
    QTest::newRow("left drag pans") << int(Qt::LeftButton) << true << true << false;
    QTest::newRow("left drag without panning") << int(Qt::LeftButton) << false << false << false;
    QTest::newRow("right drag draws a band only") << int(Qt::RightButton) << true << false << true;
}

void TestImageZoomView::drags()
{
    QFETCH(int, buttonCode);
    const auto button = Qt::MouseButton(buttonCode);
    QFETCH(bool, panEnabled);
    QFETCH(bool, moves);
    QFETCH(bool, band);
    m_view->setPanEnabled(panEnabled);
    m_view->setImage(picture(QSize(800, 500)));
    // Ten steps give 0.5·1.05¹⁰ ≈ 0.814, i.e. about 651×407 shown, larger than the viewport both
    // ways, so there is room to pan.
    for (int i = 0; i < 10; ++i)
        m_view->zoomer();
    const QTransform zoomed = m_view->transform();
    const QPointF centre = m_view->mapToScene(m_view->viewport()->rect().center());

    const QPoint from = m_view->viewport()->rect().center();
    const QPoint to = from + QPoint(-60, -40);
    sendMouse(QEvent::MouseButtonPress, button, button, from);
    sendMouse(QEvent::MouseMove, Qt::NoButton, button, from + QPoint(-30, -20));
    sendMouse(QEvent::MouseMove, Qt::NoButton, button, to);
    // The band is checked before the release, while the drag is still under way.
    QCOMPARE(!m_view->rubberBandRect().isEmpty(), band);
    sendMouse(QEvent::MouseButtonRelease, button, Qt::NoButton, to);

    // After every drag the drag mode is back to none.
    QCOMPARE(m_view->dragMode(), QGraphicsView::NoDrag);
    QCOMPARE(m_view->transform(), zoomed);
    QCOMPARE(m_view->zoomSteps(), 10);
    const QPointF moved = m_view->mapToScene(m_view->viewport()->rect().center()) - centre;
    if (moves) {
        // The picture follows the mouse: what was 60 × 40 pixels right and down is now centred.
        QVERIFY(qAbs(moved.x() * zoomed.m11() - 60) <= 1);
        QVERIFY(qAbs(moved.y() * zoomed.m22() - 40) <= 1);
    } else {
        QCOMPARE(moved, QPointF());
    }
}

void TestImageZoomView::doubleClicks()
{
    m_view->setImage(picture(QSize(800, 500)));
    m_view->zoomer();
    m_view->zoomer();
    const QPoint at = m_view->viewport()->rect().center();

    // A left double-click keeps the zoom and reaches the pane; a right one resets to fitted unless
    // zooming is disabled.
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(m_view->zoomSteps(), 2);
    QVERIFY(m_pane->doubleClicks.contains(Qt::LeftButton));

    QTest::mouseDClick(m_view->viewport(), Qt::RightButton, {}, at);
    QCOMPARE(m_view->zoomSteps(), 0);

    m_view->zoomer();
    m_view->setZoomEnabled(false);
    QTest::mouseDClick(m_view->viewport(), Qt::RightButton, {}, at);
    QCOMPARE(m_view->zoomSteps(), 1);
}

void TestImageZoomView::bigPictureDecodedAtShownSize_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("JPEG bytes") << QByteArray("JPEG") << false;
    QTest::newRow("JPEG file") << QByteArray("JPEG") << true;
    QTest::newRow("PNG bytes") << QByteArray("PNG") << false;
    QTest::newRow("PNG file") << QByteArray("PNG") << true;
}

void TestImageZoomView::bigPictureDecodedAtShownSize()
{
    QFETCH(QByteArray, format);
    QFETCH(bool, fromFile);
    const QSize full = bigSize;
    // Uses the encodings made once in initTestCase.
    const QByteArray bytes = format == "PNG" ? m_bigPng : m_bigJpeg;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.") + QString::fromLatin1(format).toLower());
    if (fromFile) {
        // The file is closed when it goes out of scope at the end of this block, before
        // setImageFile reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QVERIFY(fromFile ? m_view->setImageFile(path) : m_view->setImageData(bytes));

    // Enough for the deepest zoom in this viewport, and no more.
    const qreal ceiling = std::pow(1.05, ImageZoomView::maxZoomSteps);
    // The full size scaled into the viewport times the ceiling, e.g. 400/6000 < 300/4000, so width
    // bounds it at 400·ceiling by about 266.7·ceiling.
    const QSize needed = full.scaled(m_view->viewport()->size() * ceiling, Qt::KeepAspectRatio);
    const QSize decoded = m_view->pixmap().size();
    QVERIFY2(qAbs(decoded.width() - needed.width()) <= 2 && qAbs(decoded.height() - needed.height()) <= 2,
             qPrintable(QStringLiteral("%1×%2").arg(decoded.width()).arg(decoded.height())));
    // The picture keeps the coordinates of its full size and is shown fitted.
    QCOMPARE(m_view->sceneRect().size(), QSizeF(full));
    QVERIFY(qAbs(m_view->transform().m11() / fitted(QSizeF(full)) - 1) < 1e-9);
    // The fitted picture fills the width, so (100, 100) falls in the red top-left quarter and
    // (300, 200) in the yellow bottom-right one.
    const QImage shown = m_view->viewport()->grab().toImage();
    QVERIFY(near(shown.pixelColor(100, 100), QColor(200, 40, 40)));
    QVERIFY(near(shown.pixelColor(300, 200), QColor(220, 220, 40)));
}

void TestImageZoomView::growingViewDecodesSharper()
{
    QVERIFY(m_view->setImageData(m_bigJpeg));
    const int first = m_view->pixmap().width();

    // Doubling the view needs a larger decode, which arrives some time later, hence the QTRY.
    m_view->resize(viewSize * 2);
    const QTransform refitted = m_view->transform();
    QTRY_VERIFY(m_view->pixmap().width() > first);
    const qreal ceiling = std::pow(1.05, ImageZoomView::maxZoomSteps);
    QVERIFY(qAbs(m_view->pixmap().width() -
                 bigSize.scaled(viewSize * 2 * ceiling, Qt::KeepAspectRatio).width()) <= 2);
    // The sharper picture takes the place of the other without moving.
    QCOMPARE(m_view->transform(), refitted);
    QCOMPARE(m_view->sceneRect().size(), QSizeF(bigSize));
}

void TestImageZoomView::smallPictureDecodedWhole()
{
    // A picture smaller than any needed size is decoded at its own size, not enlarged.
    QVERIFY(m_view->setImageData(encoded(picture(QSize(120, 80)), "PNG")));
    QCOMPARE(m_view->pixmap().size(), QSize(120, 80));
    QVERIFY(qAbs(m_view->transform().m11() / fitted(QSizeF(120, 80)) - 1) < 1e-9);
}

void TestImageZoomView::badInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("warning");
    const QByteArray png = encoded(picture(QSize(300, 200)), "PNG");
    const QByteArray jpeg = encoded(picture(QSize(300, 200)), "JPEG");
    const QString notShown = QStringLiteral("^picture not shown: ");
    // Each row gives the input, whether it goes through a file, whether it still shows, and a
    // pattern for the expected warning.
    QTest::newRow("no bytes") << QByteArray() << false << false << notShown;
    QTest::newRow("text") << QByteArray("not a picture at all") << false << false << notShown;
    QTest::newRow("text in a file") << QByteArray("not a picture at all") << true << false
                                    << QStringLiteral("^picture not shown: .*/bad: ");
    // With null bytes the file is never written, so the path stays "missing".
    QTest::newRow("missing file") << QByteArray() << true << false
                                  << QStringLiteral("^picture not shown: .*/missing: ");
    QTest::newRow("PNG header only") << png.left(40) << false << false << notShown;
    QTest::newRow("truncated PNG") << png.left(png.size() / 2) << false << false << notShown;
    // The decoder gives what it read and says so itself; the rest of the picture is grey.
    QTest::newRow("truncated JPEG") << jpeg.left(jpeg.size() / 2) << false << true
                                    << QStringLiteral("^Corrupt JPEG data");
}

void TestImageZoomView::badInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fromFile);
    QFETCH(bool, shown);
    QFETCH(QString, warning);
    // A zoomed picture first, so the test sees that each attempt resets the counter, whether it
    // shows or not.
    m_view->setImage(picture(QSize(800, 500)));
    m_view->zoomer();
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("missing"));
    // Only a null QByteArray skips the write; the text row is written as "bad".
    if (fromFile && !bytes.isNull()) {
        path = dir.filePath(QStringLiteral("bad"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The expected warning must appear, or QTest fails the row.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    QCOMPARE(fromFile ? m_view->setImageFile(path) : m_view->setImageData(bytes), shown);
    QCOMPARE(m_view->hasImage(), shown);
    QCOMPARE(m_view->zoomSteps(), 0);
    if (!shown) {
        // A failed load clears the old picture rather than keeping it.
        QVERIFY(m_view->pixmap().isNull());
        // Nothing is left to zoom, and a later picture shows as usual.
        m_view->zoomer();
        QCOMPARE(m_view->zoomSteps(), 0);
        QVERIFY(m_view->setImageData(encoded(picture(QSize(300, 200)), "PNG")));
        QVERIFY(m_view->hasImage());
    }
}

LOVENTA_TEST_MAIN(TestImageZoomView)
#include "tst_imagezoomview.moc"
