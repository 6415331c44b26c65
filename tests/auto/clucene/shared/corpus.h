#ifndef ZCLUCENE_TEST_CORPUS_H
#define ZCLUCENE_TEST_CORPUS_H

// A generated multilingual corpus: the same documents every run (fixed seed).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace corpus {

struct Document
{
    std::string id;      // zero-padded number, sorts as text
    std::string rank;    // two digits, many equal values
    std::string title;   // UTF-8
    std::string body;    // UTF-8
};

// Letters-only words, so every tokenizer splits them alike.
inline const std::vector<std::string> &words()
{
    static const std::vector<std::string> list = {
        // English
        "river", "stone", "garden", "window", "silver", "morning", "harbor", "letter", "forest",
        "engine", "bridge", "candle", "winter", "summer", "market", "shadow", "planet", "castle",
        // German
        "stra\xC3\x9F" "e", "m\xC3\xBC" "hle", "b\xC3\xA4" "cker", "wald", "fl\xC3\xBC" "gel",
        "sch\xC3\xB6" "n", "gr\xC3\xBC" "n", "k\xC3\xB6" "nig", "t\xC3\xBC" "r", "m\xC3\xA4" "dchen",
        // Greek
        "\xCE\xB8\xCE\xAC\xCE\xBB\xCE\xB1\xCF\x83\xCF\x83\xCE\xB1", "\xCE\xB4\xCE\xAD\xCE\xBD\xCF\x84\xCF\x81\xCE\xBF",
        "\xCE\xBD\xCE\xB5\xCF\x81\xCF\x8C", "\xCE\xBF\xCF\x85\xCF\x81\xCE\xB1\xCE\xBD\xCF\x8C\xCF\x82",
        "\xCF\x80\xCF\x8C\xCE\xBB\xCE\xB7", "\xCE\xB2\xCE\xB9\xCE\xB2\xCE\xBB\xCE\xAF\xCE\xBF",
        // CJK (each ideograph becomes a token of its own in the standard tokenizer)
        "\xE5\xB1\xB1", "\xE6\xB0\xB4", "\xE7\x81\xAB", "\xE6\x9C\xA8", "\xE9\x87\x91",
        // outside the BMP: CJK extension B ideographs
        "\xF0\xA0\x80\x8B", "\xF0\xA0\x80\x8C" "\xF0\xA0\x80\x8D",
    };
    return list;
}

class Random
{
public:
    explicit Random(uint64_t seed) : state(seed) {}
    uint32_t next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(state >> 33);
    }
    uint32_t below(uint32_t n) { return next() % n; }

private:
    uint64_t state;
};

inline std::vector<Document> generate(int count, uint64_t seed = 20261218)
{
    Random random(seed);
    const std::vector<std::string> &vocabulary = words();
    // Skewed choice: early words are common, late ones rare.
    auto word = [&] {
        const uint32_t a = random.below(uint32_t(vocabulary.size()));
        const uint32_t b = random.below(uint32_t(vocabulary.size()));
        return vocabulary[a < b ? a : b];
    };
    std::vector<Document> docs;
    docs.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Document d;
        char number[16];
        std::snprintf(number, sizeof number, "%05d", i);
        d.id = number;
        std::snprintf(number, sizeof number, "%02u", random.below(40));
        d.rank = number;
        const uint32_t titleWords = 1 + random.below(4);
        for (uint32_t w = 0; w < titleWords; ++w)
            d.title += (w ? " " : "") + word();
        const uint32_t bodyWords = 5 + random.below(40);
        for (uint32_t w = 0; w < bodyWords; ++w)
            d.body += (w ? " " : "") + word();
        docs.push_back(std::move(d));
    }
    return docs;
}

} // namespace corpus

#endif // ZCLUCENE_TEST_CORPUS_H
