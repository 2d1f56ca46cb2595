#include "common/textids.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace korvel {

namespace {

quint32 hashOf(std::string_view text)
{
    const size_t h = std::hash<std::string_view>{}(text);
    return quint32(h ^ (quint64(h) >> 32));
}

} // namespace

bool TextIds::holds(const Slot &s, std::string_view text) const
{
    if (s.length != text.size())
        return false;
    if (text.size() <= kInline)
        return std::memcmp(s.text, text.data(), text.size()) == 0;
    size_t offset = 0;
    std::memcpy(&offset, s.text, sizeof offset);
    return std::memcmp(m_bytes.data() + offset, text.data(), text.size()) == 0;
}

// The slot that holds the text, or the empty slot where it would go.
size_t TextIds::slotOf(std::string_view text, quint32 hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &s = m_slots[i];
        if (s.id < 0 || (s.hash == hash && holds(s, text)))
            return i;
    }
}

int TextIds::find(std::string_view text) const
{
    if (m_slots.empty())
        return -1;
    return m_slots[slotOf(text, hashOf(text))].id;
}

int TextIds::add(std::string_view text)
{
    if (size_t(m_count + 1) * 2 > m_slots.size())
        grow();
    return addHashed(text, hashOf(text));
}

void TextIds::prefetch(const quint32 *hashes, size_t n) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = 0; i < n; ++i)
        __builtin_prefetch(&m_slots[hashes[i] & mask]);
}

// Looks texts up in runs: their hashes first, then their slots fetched
// side by side, then each looked up by look(text, hash).
template <typename Look>
void TextIds::inRuns(const std::string_view *texts, size_t n, int *ids, Look look) const
{
    constexpr size_t kRun = 64;
    quint32 hashes[kRun];
    for (size_t from = 0; from < n; from += kRun) {
        const size_t run = std::min(kRun, n - from);
        for (size_t i = 0; i < run; ++i)
            hashes[i] = hashOf(texts[from + i]);
        prefetch(hashes, run);
        for (size_t i = 0; i < run; ++i)
            ids[from + i] = look(texts[from + i], hashes[i]);
    }
}

void TextIds::addAll(const std::string_view *texts, size_t n, int *ids)
{
    while ((size_t(m_count) + n) * 2 > m_slots.size())
        grow();
    inRuns(texts, n, ids, [this](std::string_view text, quint32 hash) { return addHashed(text, hash); });
}

void TextIds::findAll(const std::string_view *texts, size_t n, int *ids) const
{
    if (m_slots.empty()) {
        std::fill(ids, ids + n, -1);
        return;
    }
    inRuns(texts, n, ids, [this](std::string_view text, quint32 hash) { return m_slots[slotOf(text, hash)].id; });
}

// add() once there is room and the hash is known.
int TextIds::addHashed(std::string_view text, quint32 hash)
{
    Slot &s = m_slots[slotOf(text, hash)];
    if (s.id >= 0)
        return s.id;
    s.hash = hash;
    s.id = m_count++;
    s.length = text.size();
    if (text.size() <= kInline) {
        std::memcpy(s.text, text.data(), text.size());
    } else {
        const size_t offset = m_bytes.size();
        std::memcpy(s.text, &offset, sizeof offset);
        m_bytes.append(text);
    }
    return s.id;
}

void TextIds::grow()
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    const size_t mask = m_slots.size() - 1;
    for (const Slot &s : old) {
        if (s.id < 0)
            continue;
        size_t i = s.hash & mask;
        while (m_slots[i].id >= 0)
            i = (i + 1) & mask;
        m_slots[i] = s;
    }
}

} // namespace korvel
