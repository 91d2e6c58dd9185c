/*
 * Reads a double-array automaton stored as a unit count, that many 32-bit units, a guide count and
 * two guide bytes per unit. attach() checks that layout and keeps pointers into the caller's
 * bytes, which are read in place.
 */
#include "morph/dawg.h"

namespace {

constexpr uint32_t hasLeafBit = 1u << 8;
constexpr uint32_t extensionBit = 1u << 9;
constexpr uint32_t isLeafBit = 1u << 31;

inline uint32_t offsetOf(uint32_t unit)
{
    // Bits 10 and up hold the offset. With the extension bit set it is shifted left by 8, so 5 in
    // those bits gives 1280.
    return (unit >> 10) << ((unit & extensionBit) >> 6);
}

uint32_t readUint32(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

bool Dawg::attach(const unsigned char *data, qint64 size, QString *error)
{
    // The units are read in place as native 32-bit words, which match the file's byte order only
    // on little-endian machines.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the dictionary is mapped as little-endian words");
    if (size < 8) {
        *error = QStringLiteral("file too short");
        return false;
    }
    const uint32_t units = readUint32(data);
    const qint64 guideAt = 4 + qint64(units) * 4;
    // For example, 3 units need 4 + 12 bytes before the guide count, and 4 more bytes for the
    // count itself.
    if (units == 0 || guideAt + 4 > size) {
        *error = QStringLiteral("unit count %1 does not fit the file").arg(units);
        return false;
    }
    const uint32_t guide = readUint32(data + guideAt);
    if (guideAt + 4 + qint64(guide) * 2 > size) {
        *error = QStringLiteral("guide size %1 does not fit the file").arg(guide);
        return false;
    }
    // Reading the units in place also needs them 4-byte aligned.
    if (reinterpret_cast<quintptr>(data + 4) % alignof(uint32_t) != 0) {
        *error = QStringLiteral("unaligned mapping");
        return false;
    }
    m_units = reinterpret_cast<const uint32_t *>(data + 4);
    m_unitCount = units;
    m_guide = data + guideAt + 4;
    m_guideCount = guide;
    return true;
}

bool Dawg::follow(const unsigned char *bytes, int length, uint32_t *index) const
{
    for (int i = 0; i < length; ++i) {
        if (!follow(bytes[i], index))
            return false;
    }
    return true;
}

bool Dawg::hasValue(uint32_t index) const
{
    return index < m_unitCount && (m_units[index] & hasLeafBit) != 0;
}

bool Dawg::value(uint32_t index, uint32_t *out) const
{
    if (index >= m_unitCount)
        return false;
    // A key's value lies in the unit that the offset leads to, with the leaf bit cleared.
    const uint32_t at = index ^ offsetOf(m_units[index]);
    if (at >= m_unitCount)
        return false;
    *out = m_units[at] & ~isLeafBit;
    return true;
}

unsigned char Dawg::firstChild(uint32_t index) const
{
    // Each unit's guide entry is two bytes: its first child's label, then its next sibling's
    // label. 0 means none, and indexes past the guide also give 0.
    return index < m_guideCount ? m_guide[2 * qint64(index)] : 0;
}

unsigned char Dawg::nextSibling(uint32_t childIndex) const
{
    return childIndex < m_guideCount ? m_guide[2 * qint64(childIndex) + 1] : 0;
}
