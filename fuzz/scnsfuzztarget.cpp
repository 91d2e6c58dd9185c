/*
 * Fuzz target that checks round trips of the scenario stream format: any bytes the stream reader
 * accepts must encode and decode back to an equal value, every integer in it must survive its
 * decimal form, and a value that also reads as records must give equal records back with no
 * malformed or unknown-type flags. Rejected input returns quietly; any broken round trip aborts so
 * the fuzzer keeps that input.
 */
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "scenario/file/scnsrecord.h"
#include "scenario/file/scnsstream.h"

namespace {

// Integers survive their decimal form; the walk is bounded by the reader's depth limit.
void checkIntegers(const ScnsValue &value)
{
    if (value.isInteger()) {
        const std::optional<ScnsValue> back = ScnsValue::fromDecimal(value.toDecimal());
        if (!back || *back != value)
            std::abort();
    }
    for (const ScnsValue &item : value.list())
        checkIntegers(item);
}

} // namespace

// Anything the reader accepts must come back unchanged through the writer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    const ScnsStream::ReadResult read = ScnsStream::decode(bytes);
    if (!read.ok())
        return 0;
    const ScnsStream::ReadResult again = ScnsStream::decode(ScnsStream::encode(read.value));
    if (!again.ok() || again.value != read.value)
        std::abort();
    checkIntegers(read.value);

    const ScnsRecord::ReadResult records = ScnsRecord::fromFileValue(read.value);
    if (records.ok()) {
        // The records go back through toFileValue, encode and decodeScenario rather than plain
        // decode, so this check covers the scenario read path.
        const ScnsRecord::ReadResult back = ScnsRecord::fromFileValue(
            ScnsStream::decodeScenario(ScnsStream::encode(ScnsRecord::toFileValue(records.records))).value);
        if (!back.ok() || back.records != records.records || back.malformed || back.unknownTypes)
            std::abort();
    }
    return 0;
}
