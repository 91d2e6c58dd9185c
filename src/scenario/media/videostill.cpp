/*
 * Grabs one frame of a video file with GStreamer: playbin renders into a fakesink, and its
 * convert-sample action hands back the last frame in RGBx. gstreamerReady starts GStreamer once
 * per process, settled waits on the bus for each asynchronous step, and imageOf copies the
 * converted frame into a QImage. Once the pipeline is built, grab pauses it, seeks and converts.
 * It then returns the pipeline to NULL and drops its references on every path before scaling the
 * still.
 */
#include "scenario/media/videostill.h"

#include <QUrl>

#include <gst/gst.h>

#include "scenario/media/scenariolog.h"

namespace {

bool gstreamerReady()
{
    // A function-local static is initialised once even when several workers call at the same
    // moment. A failure is remembered and never retried.
    static const bool ready = [] {
        GError *error = nullptr;
        const bool ok = gst_init_check(nullptr, nullptr, &error);
        if (!ok) {
            qCWarning(lcScenario, "GStreamer does not start, slots get no video stills: %s",
                      error ? error->message : "unknown error");
            g_clear_error(&error);
        }
        return ok;
    }();
    return ready;
}

// Waits for the pipeline to settle after a state change or a seek; false on an error or time-out.
bool settled(GstBus *bus, int timeoutMs)
{
    // Milliseconds become nanoseconds, so 10000 waits up to 10 s. Messages not matching the filter
    // are dropped from the bus while waiting.
    GstMessage *message =
        gst_bus_timed_pop_filtered(bus, GstClockTime(timeoutMs) * GST_MSECOND,
                                   GstMessageType(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR));
    const bool done = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE;
    if (message)
        gst_message_unref(message);
    return done;
}

QImage imageOf(GstSample *sample)
{
    const GstStructure *format = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
    int width = 0;
    int height = 0;
    if (!format || !gst_structure_get_int(format, "width", &width) ||
        !gst_structure_get_int(format, "height", &height) || width <= 0 || height <= 0)
        return {};
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ))
        return {};
    // Four bytes a pixel: rows need no padding.
    const int stride = width * 4;
    QImage image;
    // A buffer shorter than width x height x 4 gives a null image rather than a read past its end.
    // For example, 640 x 360 needs 921,600 bytes.
    if (map.size >= gsize(stride) * gsize(height))
        image = QImage(map.data, width, height, stride, QImage::Format_RGBX8888).copy();
    gst_buffer_unmap(buffer, &map);
    return image;
}

} // namespace

QImage VideoStill::grab(const QString &path, const QSize &bound, qint64 at, int timeoutMs)
{
    if (!gstreamerReady())
        return {};
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    GstElement *sink = gst_element_factory_make("fakesink", nullptr);
    if (!playbin || !sink) {
        if (playbin)
            gst_object_unref(playbin);
        if (sink)
            gst_object_unref(sink);
        return {};
    }
    // Pictures only, as fast as they decode; the sink keeps the last one for conversion.
    g_object_set(sink, "sync", FALSE, nullptr);
    constexpr int videoOnly = 1;
    // A percent-encoded file URI, so spaces and non-ASCII names reach playbin intact.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
    g_object_set(playbin, "uri", uri.constData(), "video-sink", sink, "flags", videoOnly, nullptr);
    GstBus *bus = gst_element_get_bus(playbin);

    QImage still;
    // Pausing prerolls the first frame; settled waits for that or gives up after timeoutMs.
    if (gst_element_set_state(playbin, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE &&
        settled(bus, timeoutMs)) {
        // The first frame is often black; a frame a moment in shows the film.
        gint64 length = 0;
        gint64 position = at * GST_MSECOND;
        if (gst_element_query_duration(playbin, GST_FORMAT_TIME, &length) && length > 0)
            position = qMin(position, length / 2);
        // A zero position skips the seek. A failed seek, or a seek that does not settle, still
        // converts whatever frame the sink holds.
        if (position > 0 &&
            gst_element_seek_simple(playbin, GST_FORMAT_TIME,
                                    GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), position))
            settled(bus, timeoutMs);
        // RGBx with square pixels matches the four-byte Format_RGBX8888 layout that imageOf
        // expects.
        GstCaps *caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBx",
                                            "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
        GstSample *sample = nullptr;
        g_signal_emit_by_name(playbin, "convert-sample", caps, &sample);
        gst_caps_unref(caps);
        if (sample) {
            still = imageOf(sample);
            gst_sample_unref(sample);
        }
    }
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(bus);
    gst_object_unref(playbin);
    // Only shrinks, smoothly and keeping the aspect ratio; a smaller still keeps its size.
    if (!still.isNull() && (still.width() > bound.width() || still.height() > bound.height()))
        still = still.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return still;
}
