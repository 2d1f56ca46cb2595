#pragma once
#include <QtGlobal>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// Numbers for texts: each new text gets the next number from 0 on, the
// same text always the same number. For counting millions of rows by a
// text key (a barcode, a card number) as they are read: looked up by open
// addressing, a text of up to 16 bytes inside its slot (so a look-up
// mostly touches one place in memory), longer texts end to end in one
// buffer; no node or string of their own each.
class TextIds {
public:
    // The text's number, a new one for a text not seen before.
    int add(std::string_view text);
    // The text's number, or -1 for a text never added.
    int find(std::string_view text) const;
    int size() const { return m_count; }
    // add() or find() for a run of texts at once: the places in memory of
    // the run are fetched side by side instead of one after the other,
    // which is what a look-up mostly waits for.
    void addAll(const std::string_view *texts, size_t n, int *ids);
    void findAll(const std::string_view *texts, size_t n, int *ids) const;

private:
    static constexpr size_t kInline = 16;
    struct Slot {
        quint32 hash = 0;
        qint32 id = -1;  // -1: empty
        quint64 length = 0;
        char text[kInline] = {};  // the text, or its offset in m_bytes when longer
    };
    size_t slotOf(std::string_view text, quint32 hash) const;
    int addHashed(std::string_view text, quint32 hash);
    void prefetch(const quint32 *hashes, size_t n) const;
    template <typename Look>
    void inRuns(const std::string_view *texts, size_t n, int *ids, Look look) const;
    bool holds(const Slot &s, std::string_view text) const;
    void grow();

    std::vector<Slot> m_slots;  // a power of two, at most half full
    std::string m_bytes;        // the texts longer than kInline
    int m_count = 0;
};

// Texts of rows read one at a time (whose bytes change with the next row)
// looked up in runs: push() keeps a copy of the text with what goes with
// it; every kRun texts, and at flush(), use is called with each text's
// number (-1 for a text not found when only finding) in the order pushed.
template <typename Payload>
class TextIdRuns {
public:
    enum Mode { Add, Find };
    TextIdRuns(TextIds &ids, Mode mode, std::function<void(int, const Payload &)> use)
        : m_ids(ids), m_mode(mode), m_use(std::move(use))
    {
    }
    void push(std::string_view text, const Payload &payload)
    {
        m_texts[m_count].assign(text);
        m_payloads[m_count] = payload;
        if (++m_count == kRun)
            flush();
    }
    void flush()
    {
        std::string_view views[kRun];
        int found[kRun];
        for (size_t i = 0; i < m_count; ++i)
            views[i] = m_texts[i];
        if (m_mode == Add)
            m_ids.addAll(views, m_count, found);
        else
            m_ids.findAll(views, m_count, found);
        for (size_t i = 0; i < m_count; ++i)
            m_use(found[i], m_payloads[i]);
        m_count = 0;
    }

private:
    static constexpr size_t kRun = 32;
    TextIds &m_ids;
    Mode m_mode;
    std::function<void(int, const Payload &)> m_use;
    std::string m_texts[kRun];
    Payload m_payloads[kRun] = {};
    size_t m_count = 0;
};

} // namespace korvel
