// Shows a 24-megapixel picture (6000 × 4000, as JPEG and as PNG) in the picture view of the
// player at two pane sizes, from bytes and from a file, and prints per case:
//   decode   the time to decode it at the size the view asks for (and, for comparison, whole);
//   set      the time setImageData/setImageFile take, decoding and the first paint included;
//   shown    what setting takes besides decoding: showing the decoded picture fitted, painted;
//   fit      fitting a zoomed picture again, with its paint;
//   zoom     each of ten zoom-in steps with its paint (the slowest and the median).
// Showing, fitting and every zoom step should take no more than one frame, 16 ms.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "player/imagezoomview.h"
#include "player/picturesource.h"

namespace {

constexpr double frameMs = 16.0;
const QSize pictureSize(6000, 4000);

double msOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const char *verdict(double ms)
{
    return ms <= frameMs ? "ok" : "SLOW";
}

// Something like a photograph: smooth light with fine detail, which is what costs a decoder.
QImage photograph()
{
    QImage image(pictureSize, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, pictureSize.width(), pictureSize.height());
    sky.setColorAt(0, QColor(90, 140, 220));
    sky.setColorAt(0.6, QColor(230, 200, 150));
    sky.setColorAt(1, QColor(60, 90, 40));
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random(7);
    for (int i = 0; i < 20000; ++i) {
        painter.setPen(QColor::fromHsv(random.bounded(360), 120, 40 + random.bounded(200)));
        const QPoint from(random.bounded(pictureSize.width()), random.bounded(pictureSize.height()));
        painter.drawLine(from, from + QPoint(random.bounded(-80, 80), random.bounded(-80, 80)));
    }
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, format == QByteArray("JPEG") ? 90 : -1);
    return bytes;
}

void run(const QSize &pane, const char *format, const QByteArray &bytes, const QString &path, bool fromFile)
{
    ImageZoomView view;
    view.setFrameShape(QFrame::NoFrame);
    view.resize(pane);
    view.show();
    QApplication::processEvents();

    // The same decoding the view does, timed on its own; medians of a few runs, as decoding
    // takes long enough to catch whatever else the machine does.
    const qreal ceiling = std::pow(1.05, ImageZoomView::maxZoomSteps);
    const QSize box = (QSizeF(view.viewport()->size()) * ceiling * view.devicePixelRatioF()).toSize();
    const PictureSource source = fromFile ? PictureSource::fromFile(path) : PictureSource::fromData(bytes);
    std::vector<double> decodes, wholes, sets;
    bool shown = true;
    for (int i = 0; i < 3; ++i) {
        decodes.push_back(msOf([&] { source.read(box); }));
        wholes.push_back(msOf([&] { QImage::fromData(bytes); }));
        sets.push_back(msOf([&] {
            shown = shown && (fromFile ? view.setImageFile(path) : view.setImageData(bytes));
            view.viewport()->repaint();
        }));
    }
    if (!shown) {
        std::printf("%s: not shown\n", format);
        return;
    }
    const double decode = median(decodes);
    const double set = median(sets);

    // What setting costs besides decoding: showing the decoded picture fitted, with its paint.
    const QPixmap decodedPixmap = view.pixmap();
    std::vector<double> shows;
    for (int i = 0; i < 5; ++i)
        shows.push_back(msOf([&] {
            view.setImage(decodedPixmap);
            view.viewport()->repaint();
        }));
    const double show = median(shows);

    std::vector<double> steps;
    for (int i = 0; i < 10; ++i)
        steps.push_back(msOf([&] {
            view.zoomer(true);
            view.viewport()->repaint();
        }));
    const double fit = msOf([&] {
        view.fitInView();
        view.viewport()->repaint();
    });

    const double slowest = *std::max_element(steps.begin(), steps.end());
    const QSize decoded = view.pixmap().size();
    std::printf(
        "%-4s %-5s %4d×%-4d  decode %6.1f ms to %d×%d (whole %6.1f ms)  set %6.1f ms  "
        "shown once decoded %5.1f ms %-4s  fit %5.1f ms %-4s  zoom steps median %5.1f max %5.1f ms %s\n",
        format, fromFile ? "file" : "bytes", pane.width(), pane.height(), decode, decoded.width(),
        decoded.height(), median(wholes), set, show, verdict(show), fit, verdict(fit), median(steps), slowest,
        verdict(slowest));
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QImage picture = photograph();
    std::printf("24-megapixel picture (%d×%d); floor for showing it once decoded, fitting it and each zoom "
                "step: %.0f ms (medians of runs; decoding is only reported)\n",
                pictureSize.width(), pictureSize.height(), frameMs);
    for (const char *format : {"JPEG", "PNG"}) {
        const QByteArray bytes = encoded(picture, format);
        const QString path = dir.filePath(QStringLiteral("picture.") + QString::fromLatin1(format).toLower());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::printf("cannot write %s\n", qPrintable(path));
            return 1;
        }
        file.close();
        for (const QSize &pane : {QSize(1280, 720), QSize(1920, 1080)})
            for (bool fromFile : {false, true})
                run(pane, format, bytes, path, fromFile);
    }
    return 0;
}
