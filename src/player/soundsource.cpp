/*
 * Offers SoundStreams to GStreamer under numbered addresses, and defines a GstBaseSrc element that
 * reads them. A SoundSource puts its stream into a locked process-wide map under the next number
 * and takes it out again when destroyed. url() builds the address from that number. When the
 * back-end opens such an address, the element's start looks the number up and keeps its own
 * reference to the stream until stop, and fill reads each requested block at its byte offset. The
 * element type is registered once, when the first SoundSource is made, after the back-end has been
 * initialised.
 */
#include "player/soundsource.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include <gst/base/gstbasesrc.h>
#include <gst/gst.h>

#include "player/playerlog.h"
#include "store/soundstream.h"

namespace {

constexpr char scheme[] = "loventa-sound";
// An address is this prefix followed by the decimal number of its stream, as url() writes it and
// offeredAt parses it.
constexpr char prefix[] = "loventa-sound:///";
// A few blocks per second of sound: few calls, and little read before it is needed.
constexpr guint blockSize = 64 * 1024;

// The streams offered now, by the number in their address.
struct Offered
{
    std::mutex lock;
    // The number handed out last: numbers start at 1 and are never reused, so a late lookup of a
    // withdrawn address finds nothing rather than another sound.
    quint64 last = 0;
    std::map<quint64, std::shared_ptr<SoundStream>> streams;
};

Offered &offered()
{
    // Never destroyed: a deck let go of late in the exit still withdraws its address.
    static Offered *streams = new Offered;
    return *streams;
}

std::shared_ptr<SoundStream> offeredAt(const gchar *uri)
{
    if (!uri || std::strncmp(uri, prefix, sizeof prefix - 1) != 0)
        return nullptr;
    char *end = nullptr;
    const quint64 id = std::strtoull(uri + sizeof prefix - 1, &end, 10);
    // No digits followed the prefix.
    if (end == uri + sizeof prefix - 1)
        return nullptr;
    Offered &o = offered();
    std::lock_guard<std::mutex> lock(o.lock);
    const auto found = o.streams.find(id);
    return found == o.streams.end() ? nullptr : found->second;
}

struct LoventaSoundSrc
{
    GstBaseSrc parent;
    gchar *uri;
    // Held from start to stop, so that a source withdrawn meanwhile is still read to the end.
    std::shared_ptr<SoundStream> *stream;
};

struct LoventaSoundSrcClass
{
    GstBaseSrcClass parent;
};

// The class the element's type was derived from, for chaining up.
GstBaseSrcClass *parentClass = nullptr;

LoventaSoundSrc *sourceOf(gpointer object)
{
    return static_cast<LoventaSoundSrc *>(object);
}

GstURIType uriType(GType)
{
    return GST_URI_SRC;
}

const gchar *const *protocols(GType)
{
    static const gchar *const list[] = {scheme, nullptr};
    return list;
}

gchar *getUri(GstURIHandler *handler)
{
    return g_strdup(sourceOf(handler)->uri);
}

// Only the prefix is checked here; whether a stream is offered under the number is known only at
// start.
gboolean setUri(GstURIHandler *handler, const gchar *uri, GError **error)
{
    if (!uri || std::strncmp(uri, prefix, sizeof prefix - 1) != 0) {
        g_set_error(error, GST_URI_ERROR, GST_URI_ERROR_BAD_URI, "not a collection sound: %s", uri);
        return FALSE;
    }
    LoventaSoundSrc *self = sourceOf(handler);
    g_free(self->uri);
    self->uri = g_strdup(uri);
    return TRUE;
}

void uriInit(gpointer iface, gpointer)
{
    auto *handler = static_cast<GstURIHandlerInterface *>(iface);
    handler->get_type = uriType;
    handler->get_protocols = protocols;
    handler->get_uri = getUri;
    handler->set_uri = setUri;
}

gboolean start(GstBaseSrc *base)
{
    LoventaSoundSrc *self = sourceOf(base);
    *self->stream = offeredAt(self->uri);
    if (!*self->stream) {
        GST_ELEMENT_ERROR(base, RESOURCE, NOT_FOUND, ("no sound is offered at %s", self->uri), (nullptr));
        return FALSE;
    }
    return TRUE;
}

gboolean stop(GstBaseSrc *base)
{
    // Drops only the element's reference; the stream lives on while its SoundSource still holds
    // it.
    sourceOf(base)->stream->reset();
    return TRUE;
}

gboolean getSize(GstBaseSrc *base, guint64 *size)
{
    const std::shared_ptr<SoundStream> &stream = *sourceOf(base)->stream;
    if (!stream)
        return FALSE;
    *size = guint64(stream->size());
    return TRUE;
}

gboolean isSeekable(GstBaseSrc *)
{
    return TRUE;
}

gboolean query(GstBaseSrc *base, GstQuery *query)
{
    // Pushed, never pulled: pulled, the demuxers read the end of the sound first for its tags,
    // and reaching the end of a blob walks its whole page chain.
    if (GST_QUERY_TYPE(query) == GST_QUERY_SCHEDULING) {
        // Seekable, with no alignment, and push mode as the only mode offered.
        gst_query_set_scheduling(query, GST_SCHEDULING_FLAG_SEEKABLE, 1, -1, 0);
        gst_query_add_scheduling_mode(query, GST_PAD_MODE_PUSH);
        return TRUE;
    }
    // Every other query goes to the base class through the pointer classInit stored.
    return parentClass->query(base, query);
}

GstFlowReturn fill(GstBaseSrc *base, guint64 offset, guint length, GstBuffer *buffer)
{
    const std::shared_ptr<SoundStream> &stream = *sourceOf(base)->stream;
    GstMapInfo map;
    if (!stream || !gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        GST_ELEMENT_ERROR(base, RESOURCE, READ, ("no sound to read"), (nullptr));
        return GST_FLOW_ERROR;
    }
    // Reads up to length bytes at offset; a negative count is a failure the stream describes, zero
    // is the end.
    const qint64 got = stream->read(qint64(offset), reinterpret_cast<char *>(map.data), qint64(length));
    gst_buffer_unmap(buffer, &map);
    if (got < 0) {
        const QByteArray why = stream->failure().message.toUtf8();
        GST_ELEMENT_ERROR(base, RESOURCE, READ, ("%s", why.constData()), (nullptr));
        return GST_FLOW_ERROR;
    }
    if (got == 0)
        return GST_FLOW_EOS;
    // Shrinks the buffer to the bytes read, so the last block of a sound may come out shorter than
    // blockSize.
    gst_buffer_resize(buffer, 0, gssize(got));
    GST_BUFFER_OFFSET(buffer) = offset;
    GST_BUFFER_OFFSET_END(buffer) = offset + guint64(got);
    return GST_FLOW_OK;
}

void finalize(GObject *object)
{
    LoventaSoundSrc *self = sourceOf(object);
    g_free(self->uri);
    delete self->stream;
    G_OBJECT_CLASS(parentClass)->finalize(object);
}

void classInit(gpointer klass, gpointer)
{
    // Kept for chaining query and finalize up to the base class.
    parentClass = static_cast<GstBaseSrcClass *>(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = finalize;
    GstBaseSrcClass *base = GST_BASE_SRC_CLASS(klass);
    base->start = start;
    base->stop = stop;
    base->get_size = getSize;
    base->is_seekable = isSeekable;
    base->query = query;
    base->fill = fill;
    static GstStaticPadTemplate source =
        GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);
    GstElementClass *element = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(element, &source);
    gst_element_class_set_static_metadata(element, "Collection sound", "Source",
                                          "Reads the sound of a collection's audio fragment from its blob",
                                          "Loventa");
}

void instanceInit(GTypeInstance *instance, gpointer)
{
    LoventaSoundSrc *self = sourceOf(instance);
    self->uri = nullptr;
    self->stream = new std::shared_ptr<SoundStream>;
    // Each fill asks for this many bytes, except where the base class asks for fewer.
    gst_base_src_set_blocksize(GST_BASE_SRC(self), blockSize);
}

GType soundSourceType()
{
    // A function-local static, so the type is registered once even when called from several
    // threads.
    static const GType type = [] {
        const GType made =
            g_type_register_static_simple(GST_TYPE_BASE_SRC, "LoventaSoundSrc", sizeof(LoventaSoundSrcClass),
                                          classInit, sizeof(LoventaSoundSrc), instanceInit, GTypeFlags(0));
        const GInterfaceInfo uriHandler = {uriInit, nullptr, nullptr};
        g_type_add_interface_static(made, GST_TYPE_URI_HANDLER, &uriHandler);
        return made;
    }();
    return type;
}

// Made known to the back-end once, before the first address is handed to it.
bool registerSource()
{
    static const bool registered = [] {
        GError *error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) {
            qCWarning(lcPlayer, "collection sounds cannot play, the media back-end did not start: %s",
                      error ? error->message : "no reason given");
            g_clear_error(&error);
            return false;
        }
        // No plug-in: the element is registered for the process alone, at primary rank, under the
        // scheme its URI handler lists.
        if (!gst_element_register(nullptr, "loventasoundsrc", GST_RANK_PRIMARY, soundSourceType())) {
            qCWarning(lcPlayer,
                      "collection sounds cannot play: their source was refused by the media back-end");
            return false;
        }
        return true;
    }();
    return registered;
}

} // namespace

SoundSource::SoundSource(std::shared_ptr<SoundStream> stream)
    : m_stream(std::move(stream))
{
    // The result is ignored: if the back-end or the element failed, the address is still offered,
    // but nothing can read it.
    registerSource();
    Offered &o = offered();
    std::lock_guard<std::mutex> lock(o.lock);
    // Taken under the lock, so two sources made at once never share a number; the first one gets
    // 1.
    m_id = ++o.last;
    o.streams.emplace(m_id, m_stream);
}

SoundSource::~SoundSource()
{
    Offered &o = offered();
    std::lock_guard<std::mutex> lock(o.lock);
    // A pipeline already started keeps reading through its own reference; only new lookups of this
    // number fail.
    o.streams.erase(m_id);
}

QUrl SoundSource::url() const
{
    return QUrl(QString::fromLatin1(prefix) + QString::number(m_id));
}
