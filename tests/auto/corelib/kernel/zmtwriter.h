#ifndef ZMTWRITER_H
#define ZMTWRITER_H

// Writes translation catalogues for the tests: messages with their hash index, an optional
// context table, plural rules and dependencies, and room to damage any of them.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ZmtWriter {

typedef std::vector<unsigned char> Bytes;

inline uint32_t elfHash(const std::string &a, const std::string &b = std::string())
{
    uint32_t h = 0;
    // Texts count up to their first NUL, as the reader's C strings do.
    const std::string text = std::string(a.c_str()) + std::string(b.c_str());
    for (unsigned char c : text) {
        h = (h << 4) + c;
        const uint32_t g = h & 0xf0000000u;
        if (g)
            h ^= g >> 24;
        h &= ~g;
    }
    return h ? h : 1;
}

inline void put8(Bytes &out, uint32_t v) { out.push_back(static_cast<unsigned char>(v)); }
inline void put16(Bytes &out, uint32_t v) { put8(out, v >> 8); put8(out, v); }
inline void put32(Bytes &out, uint32_t v) { put16(out, v >> 16); put16(out, v & 0xffff); }

inline void putUtf16(Bytes &out, const std::u16string &s)
{
    for (char16_t c : s)
        put16(out, c);
}

struct Message {
    std::string context;
    std::string source;
    std::string comment;
    std::vector<std::u16string> translations;
    bool storeContext = true;
    bool withNul = false; // stored lengths include a terminating NUL
};

const unsigned char magic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                 0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};

struct Catalogue {
    std::vector<Message> messages;
    Bytes rules;
    bool hasRules = false;
    std::vector<std::u16string> dependencies;
    int contextTableSize = 0; // 0: no context table

    static void putText(Bytes &out, int tag, const std::string &text, bool withNul)
    {
        put8(out, tag);
        put32(out, uint32_t(text.size() + (withNul ? 1 : 0)));
        out.insert(out.end(), text.begin(), text.end());
        if (withNul)
            put8(out, 0);
    }

    static void section(Bytes &out, int tag, const Bytes &content)
    {
        put8(out, tag);
        put32(out, uint32_t(content.size()));
        out.insert(out.end(), content.begin(), content.end());
    }

    Bytes messageArea(std::vector<std::pair<uint32_t, uint32_t>> *index) const
    {
        Bytes area;
        for (const Message &m : messages) {
            index->push_back({elfHash(m.source, m.comment), uint32_t(area.size())});
            if (m.storeContext)
                putText(area, 7, m.context, m.withNul);
            putText(area, 6, m.source, m.withNul);
            if (!m.comment.empty())
                putText(area, 8, m.comment, m.withNul);
            for (const std::u16string &t : m.translations) {
                put8(area, 3);
                put32(area, uint32_t(t.size() * 2));
                putUtf16(area, t);
            }
            put8(area, 1);
        }
        std::stable_sort(index->begin(), index->end(),
                         [](const std::pair<uint32_t, uint32_t> &a, const std::pair<uint32_t, uint32_t> &b) {
                             return a.first < b.first;
                         });
        return area;
    }

    Bytes contextTable() const
    {
        std::map<uint32_t, std::vector<std::string>> slots;
        for (const Message &m : messages) {
            auto &chain = slots[elfHash(m.context) % uint32_t(contextTableSize)];
            if (std::find(chain.begin(), chain.end(), m.context) == chain.end())
                chain.push_back(m.context);
        }
        Bytes pool{0, 0}; // slot value 0 means "no chain"
        std::vector<uint32_t> values(size_t(contextTableSize), 0);
        for (const auto &slot : slots) {
            values[slot.first] = uint32_t(pool.size() / 2);
            for (const std::string &c : slot.second) {
                put8(pool, uint32_t(c.size()));
                pool.insert(pool.end(), c.begin(), c.end());
            }
            put8(pool, 0);
            if (pool.size() % 2)
                put8(pool, 0);
        }
        Bytes table;
        put16(table, uint32_t(contextTableSize));
        for (uint32_t v : values)
            put16(table, v);
        table.insert(table.end(), pool.begin(), pool.end());
        return table;
    }

    Bytes build() const
    {
        Bytes out(magic, magic + 16);
        if (!messages.empty()) {
            std::vector<std::pair<uint32_t, uint32_t>> index;
            const Bytes area = messageArea(&index);
            Bytes hashes;
            for (const auto &e : index) {
                put32(hashes, e.first);
                put32(hashes, e.second);
            }
            if (contextTableSize)
                section(out, 0x2f, contextTable());
            section(out, 0x42, hashes);
            section(out, 0x69, area);
        }
        if (hasRules)
            section(out, 0x88, rules);
        if (!dependencies.empty()) {
            Bytes list;
            for (const std::u16string &d : dependencies) {
                put32(list, uint32_t(d.size() * 2));
                putUtf16(list, d);
            }
            section(out, 0x96, list);
        }
        return out;
    }
};

} // namespace ZmtWriter

#endif // ZMTWRITER_H
