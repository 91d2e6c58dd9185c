#pragma once

#include <cstdint>

#include <QString>

// A read-only view of a compiled dictionary automaton (a double-array DAWG with its guide) lying in
// mapped memory. Every index read from the file is checked against the array sizes, so a damaged
// file gives wrong answers or none, but never a read outside the mapping.
class Dawg
{
public:
    static constexpr uint32_t root = 0;

    // Takes the file's bytes (they must outlive the view); false with a reason when they cannot be
    // a DAWG.
    bool attach(const unsigned char *data, qint64 size, QString *error);

    // Moves index along one transition; false when there is none.
    bool follow(unsigned char label, uint32_t *index) const
    {
        if (*index >= m_unitCount)
            return false;
        const uint32_t unit = m_units[*index];
        const uint32_t next = *index ^ ((unit >> 10) << ((unit & (1u << 9)) >> 6)) ^ label;
        if (next >= m_unitCount || (m_units[next] & ((1u << 31) | 0xFF)) != label)
            return false;
        *index = next;
        return true;
    }
    bool follow(const unsigned char *bytes, int length, uint32_t *index) const;
    bool hasValue(uint32_t index) const;
    // The integer stored at a key's end (for integer-valued automata).
    bool value(uint32_t index, uint32_t *out) const;

    // The labels of index's outgoing transitions in ascending order, via the guide: firstChild gives
    // 0 when there is none, nextSibling the label after `label` among the children of its parent.
    unsigned char firstChild(uint32_t index) const;
    unsigned char nextSibling(uint32_t childIndex) const;

    // Calls f(bytes, length) for every key of exactly `length` bytes that continues from index,
    // in ascending byte order; stops after `limit` keys.
    template <typename F> void forEachSuffix(uint32_t index, int length, int limit, F &&f) const;

private:
    template <typename F>
    bool walk(uint32_t index, unsigned char *key, int depth, int length, int *left, F &f) const;

    const uint32_t *m_units = nullptr;
    uint32_t m_unitCount = 0;
    const unsigned char *m_guide = nullptr;
    uint32_t m_guideCount = 0;
};

template <typename F> void Dawg::forEachSuffix(uint32_t index, int length, int limit, F &&f) const
{
    unsigned char key[16];
    if (length <= 0 || length > 16)
        return;
    int left = limit;
    walk(index, key, 0, length, &left, f);
}

template <typename F>
bool Dawg::walk(uint32_t index, unsigned char *key, int depth, int length, int *left, F &f) const
{
    if (depth == length) {
        if (hasValue(index)) {
            f(static_cast<const unsigned char *>(key), length);
            if (--*left <= 0)
                return false;
        }
        return true;
    }
    unsigned char label = firstChild(index);
    while (label) {
        uint32_t child = index;
        if (!follow(label, &child))
            return true;
        key[depth] = label;
        if (!walk(child, key, depth + 1, length, left, f))
            return false;
        const unsigned char next = nextSibling(child);
        // Siblings are stored in ascending order; anything else is damage and would loop.
        if (next <= label)
            break;
        label = next;
    }
    return true;
}
