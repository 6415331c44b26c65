#include "corelib/text/zregexp_p.h"

#include "corelib/text/zstringmatcher.h"
#include "corelib/text/zstringmatcher_p.h"

#include <algorithm>
#include <cstring>

using namespace ZRegExpInternal;

namespace {
const ZChar zeroUnit[1] = {ZChar(ushort(0))};

bool isWordChar(ushort c)
{
    return ZChar::isLetterOrNumber(uint(c)) || ZChar::isMark(uint(c)) || c == '_';
}

// Substring search with the string rules: a negative start counts from the end, a start
// past the last place the needle fits finds nothing, an empty needle is found at the start.
int findLiteral(const ZChar *text, int len, int from, const std::u16string &needle, Zo::CaseSensitivity cs)
{
    const int nlen = int(needle.size());
    if (from < 0)
        from = std::max(from + len, 0);
    if (from > len - nlen)
        return -1;
    if (nlen == 0)
        return from;
    return findWithBoyerMoore(text, len, from, reinterpret_cast<const ZChar *>(needle.data()), nlen, cs);
}
}

void ZRegExpMatchContext::prepareForMatch(const ZRegExpEngine *engine)
{
    // An invalid engine never runs: it only needs the results, all -1.
    const bool runs = engine->valid;
    const int ns = runs ? int(engine->s.size()) : 0;
    const int ncap = runs ? engine->ncap : 0;
    const int newSlideTabSize = runs ? std::max(engine->minl + 1, 16) : 0;
    const int newCapturedSize = 2 + 2 * engine->officialncap;
    const size_t total = size_t(ns) * (4 * size_t(ncap) + 3) + 4 * size_t(ncap) + size_t(newSlideTabSize)
                         + size_t(newCapturedSize);
    int *block = static_cast<int *>(zRealloc(bigArray, total * sizeof(int)));
    Z_CHECK_PTR(block);
    bigArray = block;

    inNextStack = bigArray;
    std::memset(inNextStack, -1, size_t(ns) * sizeof(int));
    curStack = inNextStack + ns;
    nextStack = inNextStack + 2 * ns;
    curCapBegin = inNextStack + 3 * ns;
    nextCapBegin = curCapBegin + ncap * ns;
    curCapEnd = curCapBegin + 2 * ncap * ns;
    nextCapEnd = curCapBegin + 3 * ncap * ns;
    tempCapBegin = curCapBegin + 4 * ncap * ns;
    tempCapEnd = tempCapBegin + ncap;
    capBegin = tempCapBegin + 2 * ncap;
    capEnd = tempCapBegin + 3 * ncap;
    slideTab = tempCapBegin + 4 * ncap;
    captured = slideTab + newSlideTabSize;
    std::memset(captured, -1, size_t(newCapturedSize) * sizeof(int));
    slideTabSize = newSlideTabSize;
    capturedSize = newCapturedSize;
    eng = engine;
}

void ZRegExpMatchContext::freeArrays()
{
    if (bigArray) {
        zFree(bigArray);
        bigArray = nullptr;
    }
    captured = nullptr;
    capturedSize = 0;
}

void ZRegExpMatchContext::match(const ZChar *str0, int len0, int pos0, bool minimal0, bool oneTest,
                                int caretIndex)
{
    bool matched = false;
    if (eng->trivial && !oneTest) {
        pos = findLiteral(str0 ? str0 : zeroUnit, len0, pos0, eng->goodStr, eng->cs);
        matchLen = int(eng->goodStr.size());
        matched = (pos != -1);
    } else {
        in = str0 ? str0 : zeroUnit;
        pos = pos0;
        caretPos = caretIndex;
        len = len0;
        minimal = minimal0;
        matchLen = 0;
        oneTestMatchedLen = 0;

        if (eng->valid && pos >= 0 && pos <= len) {
            if (oneTest) {
                matched = matchHere();
            } else if (pos <= len - eng->minl) {
                if (eng->caretAnchored)
                    matched = matchHere();
                else if (eng->useGoodStringHeuristic)
                    matched = goodStringMatch();
                else
                    matched = badCharMatch();
            }
        }
    }

    if (matched) {
        captured[0] = pos;
        captured[1] = matchLen;
        for (int j = 0; j < eng->officialncap; ++j) {
            const int s = eng->captureForOfficialCapture[size_t(j)];
            if (capBegin[s] == EmptyCapture) {
                captured[2 + 2 * j] = -1;
                captured[3 + 2 * j] = -1;
            } else {
                captured[2 + 2 * j] = pos + capBegin[s];
                captured[3 + 2 * j] = capEnd[s] - capBegin[s];
            }
        }
    } else {
        for (int j = 0; j < capturedSize; ++j)
            captured[j] = -1;
    }
}

bool ZRegExpMatchContext::isBetterCapture(const int *begin1, const int *end1, const int *begin2,
                                          const int *end2) const
{
    for (int i = 0; i < eng->ncap; ++i) {
        const int delta = begin2[i] - begin1[i];
        if (delta != 0)
            return begin1[i] < begin2[i];
        if (end1[i] != end2[i])
            return end1[i] > end2[i];
    }
    return false;
}

bool ZRegExpMatchContext::testAnchor(int i, uint a, const int *capBegin0)
{
    if ((a & Anchor_Alternation) != 0) {
        const ZRegExpAnchorAlternation &alt = eng->aa[a ^ Anchor_Alternation];
        return testAnchor(i, alt.a, capBegin0) || testAnchor(i, alt.b, capBegin0);
    }
    if ((a & Anchor_Caret) != 0 && pos + i != caretPos)
        return false;
    if ((a & Anchor_Dollar) != 0 && pos + i != len)
        return false;
    if ((a & (Anchor_Word | Anchor_NonWord)) != 0) {
        const bool before = (pos + i != 0) && isWordChar(in[pos + i - 1].unicode());
        const bool after = (pos + i != len) && isWordChar(in[pos + i].unicode());
        if ((a & Anchor_Word) != 0 && before == after)
            return false;
        if ((a & Anchor_NonWord) != 0 && before != after)
            return false;
    }
    if ((a & Anchor_LookaheadMask) != 0) {
        for (size_t j = 0; j < eng->ahead.size(); ++j) {
            if ((a & (uint(Anchor_FirstLookahead) << j)) != 0) {
                const ZRegExpLookahead &la = eng->ahead[j];
                ZRegExpMatchContext sub;
                sub.prepareForMatch(la.eng.get());
                sub.match(in + pos + i, len - pos - i, 0, true, true, caretPos - pos - i);
                const bool matched = (sub.captured[0] == 0);
                if (matched == la.neg)
                    return false;
            }
        }
    }
    for (int j = 1; j <= eng->nbrefs && j <= MaxBackRefs; ++j) {
        if ((a & (uint(Anchor_BackRef0Empty) << uint(j))) != 0) {
            if (capBegin0[eng->captureForOfficialCapture[size_t(j - 1)]] != EmptyCapture)
                return false;
        }
    }
    return true;
}

bool ZRegExpMatchContext::goodStringMatch()
{
    int k = pos + eng->goodEarlyStart;
    ZStringMatcher matcher(reinterpret_cast<const ZChar *>(eng->goodStr.data()), int(eng->goodStr.size()),
                           eng->cs);
    while ((k = matcher.indexIn(in, len, k)) != -1) {
        const int from = k - eng->goodLateStart;
        const int to = k - eng->goodEarlyStart;
        if (from > pos)
            pos = from;
        while (pos <= to) {
            if (matchHere())
                return true;
            ++pos;
        }
        ++k;
    }
    return false;
}

bool ZRegExpMatchContext::badCharMatch()
{
    const int m = eng->minl;
    const int T = slideTabSize;
    const int *occ1 = eng->occ1;
    const int lastPos = len - m;
    std::memset(slideTab, 0, size_t(T) * sizeof(int));

    // Slide distances for the characters of the first window.
    for (int i = 0; i < m; ++i) {
        int sk = occ1[in[pos + i].unicode() % 64];
        if (sk == NoOccurrence)
            sk = i + 1;
        if (sk > 0) {
            int k = i + 1 - sk;
            if (k < 0) {
                sk = i + 1;
                k = 0;
            }
            if (sk > slideTab[k])
                slideTab[k] = sk;
        }
    }

    if (pos > lastPos)
        return false;

    int slideHead = 0;
    int slideNext = 0;
    for (;;) {
        if (++slideNext >= T)
            slideNext = 0;
        if (slideTab[slideHead] > 0) {
            if (slideTab[slideHead] - 1 > slideTab[slideNext])
                slideTab[slideNext] = slideTab[slideHead] - 1;
            slideTab[slideHead] = 0;
        } else {
            if (matchHere())
                return true;
        }

        if (pos == lastPos)
            break;

        const int sk = occ1[in[pos + m].unicode() % 64];
        if (sk == NoOccurrence) {
            slideTab[slideNext] = m;
        } else if (sk > 0) {
            int k = slideNext + m - sk;
            if (k >= T)
                k -= T;
            if (sk > slideTab[k])
                slideTab[k] = sk;
        }
        slideHead = slideNext;
        ++pos;
    }
    return false;
}

bool ZRegExpMatchContext::matchHere()
{
    const int ncap = eng->ncap;
    const bool caseSensitive = (eng->cs == Zo::CaseSensitive);
    const std::vector<ZRegExpState> &states = eng->s;
    const std::vector<ZRegExpAtom> &atoms = eng->f;
    std::vector<char> marks;

    int ncur = 1;
    int nnext = 0;
    int i = 0;
    bool stop = false;
    curStack[0] = InitialState;
    for (int j = 0; j < ncap; ++j) {
        curCapBegin[j] = EmptyCapture;
        curCapEnd[j] = EmptyCapture;
    }
    matchLen = -1;
    oneTestMatchedLen = -1;

    while ((ncur > 0 || !sleeping.empty()) && i <= len - pos && !stop) {
        const int ch = (i < len - pos) ? in[pos + i].unicode() : 0;
        for (int j = 0; j < ncur; ++j) {
            const int cur = curStack[j];
            const ZRegExpState &scur = states[size_t(cur)];
            const size_t nouts = scur.outs.size();
            for (size_t k = 0; k < nouts; ++k) {
                const int next = scur.outs[k];
                const uint a = scur.outAnchors[k];
                if (a != 0 && !testAnchor(i, a, curCapBegin + j * ncap))
                    continue;

                const ZRegExpState &snext = states[size_t(next)];
                const int m = snext.match;
                bool inside;
                int needSomeSleep = 0;

                if ((m & (CharClassBit | BackRefBit)) == 0) {
                    inside = caseSensitive ? (m == ch) : (zrx_lower(ushort(m)) == zrx_lower(ushort(ch)));
                } else if (next == FinalState) {
                    matchLen = i;
                    stop = minimal;
                    inside = true;
                } else if ((m & CharClassBit) != 0) {
                    const ZRegExpCharClass &cc = eng->cl[size_t(m ^ CharClassBit)];
                    if (caseSensitive) {
                        inside = cc.in(ushort(ch));
                    } else if (cc.negative()) {
                        inside = cc.in(ushort(ZChar::toLower(uint(ch)))) && cc.in(ushort(ZChar::toUpper(uint(ch))));
                    } else {
                        inside = cc.in(ushort(ZChar::toLower(uint(ch)))) || cc.in(ushort(ZChar::toUpper(uint(ch))));
                    }
                } else {
                    // A back-reference compares its first unit before anything else.
                    const int bref = m ^ BackRefBit;
                    inside = false;
                    if (bref <= ncap && bref - 1 < int(eng->captureForOfficialCapture.size())) {
                        const int slot = eng->captureForOfficialCapture[size_t(bref - 1)];
                        const int b = curCapBegin[j * ncap + slot];
                        if (b != EmptyCapture) {
                            const ushort first = in[pos + b].unicode();
                            const bool same = caseSensitive ? (first == ch) : (zrx_lower(first) == zrx_lower(ushort(ch)));
                            if (same) {
                                const int e = curCapEnd[j * ncap + slot];
                                const int delta = (e == EmptyCapture) ? i - b : e - b;
                                if (delta <= len - (pos + i)) {
                                    inside = true;
                                    for (int n = 1; n < delta; ++n) {
                                        const ushort x = in[pos + b + n].unicode();
                                        const ushort y = in[pos + i + n].unicode();
                                        if (caseSensitive ? (x != y) : (zrx_lower(x) != zrx_lower(y))) {
                                            inside = false;
                                            break;
                                        }
                                    }
                                    if (inside && delta > 1)
                                        needSomeSleep = delta - 1;
                                }
                            }
                        }
                    }
                }

                if (!inside)
                    continue;

                int *capBeginT;
                int *capEndT;
                bool appended = false;
                if (inNextStack[next] == -1) {
                    inNextStack[next] = nnext;
                    capBeginT = nextCapBegin + nnext * ncap;
                    capEndT = nextCapEnd + nnext * ncap;
                    nextStack[nnext++] = next;
                    appended = true;
                } else {
                    capBeginT = tempCapBegin;
                    capEndT = tempCapEnd;
                }

                if (ncap > 0) {
                    std::memcpy(capBeginT, curCapBegin + j * ncap, size_t(ncap) * sizeof(int));
                    std::memcpy(capEndT, curCapEnd + j * ncap, size_t(ncap) * sizeof(int));
                    int p;
                    const int q = scur.outReenter[k];
                    if (q != -1) {
                        // Looping back into an atom forgets what its inner groups captured.
                        marks.assign(atoms.size(), 0);
                        marks[size_t(q)] = 1;
                        for (size_t n = size_t(q) + 1; n < atoms.size(); ++n) {
                            const int parent = atoms[n].parent;
                            if (parent >= 0 && marks[size_t(parent)]) {
                                marks[n] = 1;
                                const int cap = atoms[n].capture;
                                if (cap >= 0) {
                                    capBeginT[cap] = EmptyCapture;
                                    capEndT[cap] = EmptyCapture;
                                }
                            }
                        }
                        p = atoms[size_t(q)].parent;
                    } else {
                        int c = scur.atom;
                        int n = snext.atom;
                        while (c != n) {
                            if (c > n) {
                                const int cap = atoms[size_t(c)].capture;
                                if (cap >= 0) {
                                    if (capBeginT[cap] == i) {
                                        capBeginT[cap] = EmptyCapture;
                                        capEndT[cap] = EmptyCapture;
                                    } else {
                                        capEndT[cap] = i;
                                    }
                                }
                                c = atoms[size_t(c)].parent;
                            } else {
                                n = atoms[size_t(n)].parent;
                            }
                        }
                        p = c;
                    }

                    for (int n = snext.atom; n > p; n = atoms[size_t(n)].parent) {
                        const int cap = atoms[size_t(n)].capture;
                        if (cap >= 0) {
                            capBeginT[cap] = i;
                            capEndT[cap] = EmptyCapture;
                        }
                    }

                    if (!appended && needSomeSleep == 0) {
                        const int e = inNextStack[next];
                        int *nb = nextCapBegin + e * ncap;
                        int *ne = nextCapEnd + e * ncap;
                        if (isBetterCapture(capBeginT, capEndT, nb, ne)) {
                            std::memcpy(nb, capBeginT, size_t(ncap) * sizeof(int));
                            std::memcpy(ne, capEndT, size_t(ncap) * sizeof(int));
                        }
                    }
                }

                if (needSomeSleep > 0) {
                    std::vector<int> zzZ(size_t(2 + 2 * ncap));
                    zzZ[0] = i + needSomeSleep;
                    zzZ[1] = next;
                    if (ncap > 0) {
                        std::memcpy(zzZ.data() + 2, capBeginT, size_t(ncap) * sizeof(int));
                        std::memcpy(zzZ.data() + 2 + ncap, capEndT, size_t(ncap) * sizeof(int));
                    }
                    // Only the entry this path itself added goes to sleep; a path already
                    // awake in that state stays.
                    if (appended) {
                        inNextStack[nextStack[--nnext]] = -1;
                    }
                    sleeping.push_back(std::move(zzZ));
                }
            }
        }

        if (ncap > 0 && inNextStack[FinalState] != -1) {
            const int e = inNextStack[FinalState];
            std::memcpy(capBegin, nextCapBegin + e * ncap, size_t(ncap) * sizeof(int));
            std::memcpy(capEnd, nextCapEnd + e * ncap, size_t(ncap) * sizeof(int));
        }

        // Wake the paths whose back-reference has been consumed.
        for (size_t j = 0; j < sleeping.size();) {
            if (sleeping[j][0] == i) {
                const std::vector<int> zzZ = std::move(sleeping[j]);
                sleeping.erase(sleeping.begin() + std::ptrdiff_t(j));
                const int next = zzZ[1];
                const int *zzZBegin = zzZ.data() + 2;
                const int *zzZEnd = zzZ.data() + 2 + ncap;
                if (inNextStack[next] == -1) {
                    inNextStack[next] = nnext;
                    if (ncap > 0) {
                        std::memcpy(nextCapBegin + nnext * ncap, zzZBegin, size_t(ncap) * sizeof(int));
                        std::memcpy(nextCapEnd + nnext * ncap, zzZEnd, size_t(ncap) * sizeof(int));
                    }
                    nextStack[nnext++] = next;
                } else if (ncap > 0) {
                    const int e = inNextStack[next];
                    int *nb = nextCapBegin + e * ncap;
                    int *ne = nextCapEnd + e * ncap;
                    if (isBetterCapture(zzZBegin, zzZEnd, nb, ne)) {
                        std::memcpy(nb, zzZBegin, size_t(ncap) * sizeof(int));
                        std::memcpy(ne, zzZEnd, size_t(ncap) * sizeof(int));
                    }
                }
            } else {
                ++j;
            }
        }

        for (int j = 0; j < nnext; ++j)
            inNextStack[nextStack[j]] = -1;

        if (nnext == 1 && nextStack[0] == FinalState && sleeping.empty())
            stop = true;

        std::swap(curStack, nextStack);
        std::swap(curCapBegin, nextCapBegin);
        std::swap(curCapEnd, nextCapEnd);
        ncur = nnext;
        nnext = 0;
        ++i;
    }

    sleeping.clear();
    oneTestMatchedLen = i - 1;
    return matchLen >= 0;
}
