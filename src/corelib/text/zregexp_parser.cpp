#include "corelib/text/zregexp_p.h"

#include "corelib/global/zlogging.h"

#include <algorithm>

using namespace ZRegExpInternal;

namespace {
// Merges a sorted list into another, keeping it sorted and free of duplicates.
void mergeInto(std::vector<int> *a, const std::vector<int> &b)
{
    if (b.empty())
        return;
    if (a->empty()) {
        *a = b;
        return;
    }
    if (b.size() == 1 && b[0] > a->back()) {
        a->push_back(b[0]);
        return;
    }
    std::vector<int> out;
    out.reserve(a->size() + b.size());
    std::set_union(a->begin(), a->end(), b.begin(), b.end(), std::back_inserter(out));
    a->swap(out);
}

void mergeInto(std::map<int, uint> *a, const std::map<int, uint> &b)
{
    for (const auto &e : b)
        a->insert(e);
}

uint anchorOf(const std::map<int, uint> &m, int state)
{
    auto it = m.find(state);
    return it == m.end() ? 0 : it->second;
}

std::u16string lowered(const std::u16string &s)
{
    std::u16string out(s);
    for (char16_t &c : out)
        c = char16_t(zrx_lower(ushort(c)));
    return out;
}
}

ZRegExpEngine::ZRegExpEngine(const ZRegExpCacheKey &k)
    : cs(k.cs), greedyQuantifiers(k.patternSyntax == ZRegExp::GreedyRegExp),
      xmlSchemaExtensions(k.patternSyntax == ZRegExp::XmlSchemaRegExp), key(k)
{
    setup();
    const ZString rx = zo_regexp_toCanonical(k.pattern, k.patternSyntax);
    valid = (parse(rx.unicode(), rx.length()) == rx.length());
    if (!valid) {
        trivial = false;
        error(RXERR_LEFTDELIM);
        // An invalid engine never runs; a released one waits in the cache, so it should not
        // keep an automaton that may have grown to the size limit.
        std::vector<ZRegExpState>().swap(s);
        std::vector<ZRegExpCharClass>().swap(cl);
        std::vector<ZRegExpLookahead>().swap(ahead);
        std::vector<ZRegExpAnchorAlternation>().swap(aa);
    }
}

ZRegExpEngine::ZRegExpEngine(Zo::CaseSensitivity caseSensitive, bool greedy)
    : cs(caseSensitive), greedyQuantifiers(greedy), xmlSchemaExtensions(false)
{
    key.patternSyntax = ZRegExp::StandardRegExp;
    key.cs = caseSensitive;
    setup();
}

ZRegExpEngine::~ZRegExpEngine() = default;

void ZRegExpEngine::setup()
{
    f.clear();
    f.reserve(32);
    officialncap = 0;
    ncap = 0;
    caretAnchored = true;
    trivial = true;
    valid = false;
    nbrefs = 0;
    useGoodStringHeuristic = true;
    goodEarlyStart = 0;
    goodLateStart = 0;
    minl = 0;
    for (int i = 0; i < 64; ++i)
        occ1[i] = 0;
    ref.store(1);
    yyIn = nullptr;
    yyPos0 = yyPos = yyLen = 0;
    yyCh = -1;
    yyMinRep = yyMaxRep = 0;
    yyError = nullptr;
    yyTok = Tok_Eos;
    yyMayCapture = false;
    cf = -1;
    depth = 0;
    size = 0;
    limitMet = false;
}

ZString ZRegExpEngine::errorString() const
{
    return ZString::fromLatin1(yyError ? yyError : RXERR_OK);
}

// Spends units of the budget; past it the pattern is invalid and the rest is not read.
bool ZRegExpEngine::grow(size_t units)
{
    if (!limitMet && units <= size_t(MaxAutomatonSize - size)) {
        size += int(units);
        return true;
    }
    meetLimit();
    return false;
}

void ZRegExpEngine::meetLimit()
{
    if (!limitMet) {
        limitMet = true;
        error(RXERR_LIMIT);
    }
    stopReading();
}

int ZRegExpEngine::addState(int match)
{
    ZRegExpState st;
    st.atom = cf;
    st.match = match;
    s.push_back(std::move(st));
    return int(s.size()) - 1;
}

// Past the budget a state stands in for the one not made, as the initial state does for a
// refused back-reference; the initial and final states are always made.
int ZRegExpEngine::createState(ushort ch)
{
    if (!grow(1) && s.size() > FinalState)
        return InitialState;
    return addState(ch);
}

int ZRegExpEngine::createState(const ZRegExpCharClass &cc)
{
    if (!grow(1) && s.size() > FinalState)
        return InitialState;
    cl.push_back(cc);
    return addState(CharClassBit | int(cl.size() - 1));
}

int ZRegExpEngine::createState(int bref)
{
    // A number past the limit only makes the pattern invalid: counting it would size the
    // capture slots, and so the match arrays, by a number taken from the pattern.
    if (bref > MaxBackRefs) {
        error(RXERR_LIMIT);
        return InitialState;
    }
    if (!grow(1))
        return InitialState;
    nbrefs = std::max(nbrefs, bref);
    return addState(BackRefBit | bref);
}

void ZRegExpEngine::addCatTransitions(const std::vector<int> &from, const std::vector<int> &to)
{
    if (!grow(from.size() * to.size()))
        return;
    for (int i : from)
        mergeInto(&s[size_t(i)].outs, to);
}

void ZRegExpEngine::addPlusTransitions(const std::vector<int> &from, const std::vector<int> &to, int atom)
{
    if (!grow(from.size() * to.size()))
        return;
    for (int i : from) {
        ZRegExpState &st = s[size_t(i)];
        const std::vector<int> oldOuts = st.outs;
        mergeInto(&st.outs, to);
        if (f[size_t(atom)].capture != NoCapture) {
            // A loop back into the atom starts its zones afresh.
            for (int j : to) {
                if (!std::binary_search(oldOuts.begin(), oldOuts.end(), j) && !st.reenter.count(j))
                    st.reenter[j] = atom;
            }
        }
    }
}

uint ZRegExpEngine::anchorAlternation(uint a, uint b)
{
    if (((a & b) == a || (a & b) == b) && ((a | b) & Anchor_Alternation) == 0)
        return a & b;
    if (!aa.empty() && aa.back().a == a && aa.back().b == b)
        return Anchor_Alternation | uint(aa.size() - 1);
    aa.push_back(ZRegExpAnchorAlternation{a, b});
    return Anchor_Alternation | uint(aa.size() - 1);
}

uint ZRegExpEngine::anchorConcatenation(uint a, uint b)
{
    if (((a | b) & Anchor_Alternation) == 0)
        return a | b;
    if ((b & Anchor_Alternation) != 0 && (a & Anchor_Alternation) == 0)
        std::swap(a, b);
    const ZRegExpAnchorAlternation alt = aa[a ^ Anchor_Alternation];
    const uint aprime = anchorConcatenation(alt.a, b);
    const uint bprime = anchorConcatenation(alt.b, b);
    return anchorAlternation(aprime, bprime);
}

uint ZRegExpEngine::addLookahead(ZRegExpEngine *eng, bool negative)
{
    std::unique_ptr<ZRegExpEngine> owned(eng);
    if (int(ahead.size()) == MaxLookaheads) {
        error(RXERR_LIMIT);
        return 0;
    }
    ahead.push_back(ZRegExpLookahead{std::move(owned), negative});
    return Anchor_FirstLookahead << uint(ahead.size() - 1);
}

int ZRegExpEngine::startAtom(bool officialCapture)
{
    const int parent = cf;
    f.push_back(ZRegExpAtom{parent, officialCapture ? OfficialCapture : NoCapture});
    cf = int(f.size()) - 1;
    return cf;
}

void ZRegExpEngine::finishAtom(int atom, bool needCapture)
{
    if (greedyQuantifiers && needCapture && f[size_t(atom)].capture == NoCapture)
        f[size_t(atom)].capture = UnofficialCapture;
    cf = f[size_t(atom)].parent;
}

void ZRegExpEngine::heuristicsFrom(const Box &box)
{
    goodEarlyStart = box.earlyStart;
    goodLateStart = box.lateStart;
    goodStr = (cs == Zo::CaseSensitive) ? box.str : lowered(box.str);
    minl = box.minl;

    if (cs == Zo::CaseSensitive) {
        for (int i = 0; i < 64; ++i)
            occ1[i] = (box.occ1[i] != NoOccurrence && box.occ1[i] >= minl) ? minl : box.occ1[i];
    } else {
        for (int i = 0; i < 64; ++i)
            occ1[i] = 0;
    }

    if (minl == 0) {
        useGoodStringHeuristic = false;
    } else if (trivial) {
        useGoodStringHeuristic = true;
    } else {
        const int goodStringScore = (64 * int(goodStr.size()) / minl) - (goodLateStart - goodEarlyStart);
        int badCharScore = 0;
        for (int i = 1; i < 64; i += 2)
            badCharScore += (occ1[i] == NoOccurrence) ? minl : occ1[i];
        badCharScore /= minl;
        useGoodStringHeuristic = (goodStringScore > badCharScore);
    }
}

int ZRegExpEngine::parse(const ZChar *pattern, int len)
{
    valid = true;
    startTokenizer(pattern, len);
    yyTok = getToken();
    yyMayCapture = true;
    cf = -1;

    const int atom = startAtom(false);

    ZRegExpCharClass anything;
    Box box(this); // creates the initial state
    box.set(anything);
    Box rightBox(this); // creates the final state
    rightBox.set(anything);

    Box middleBox(this);
    parseExpression(&middleBox);
    finishAtom(atom, false);
    heuristicsFrom(middleBox);
    box.cat(middleBox);
    box.cat(rightBox);
    yyCharClass.reset();

    int slot = 0;
    for (ZRegExpAtom &a : f) {
        if (a.capture == OfficialCapture) {
            a.capture = slot;
            captureForOfficialCapture.push_back(slot);
            ++slot;
            ++officialncap;
        } else if (a.capture == UnofficialCapture) {
            a.capture = greedyQuantifiers ? slot++ : NoCapture;
        }
    }
    ncap = slot;

    // Without captures and back-references the matcher keeps no zones at all.
    if (officialncap == 0 && nbrefs == 0) {
        f.clear();
        ncap = 0;
    }

    // Back-references beyond the groups get slots that are never opened.
    for (int i = 0; i < nbrefs - officialncap; ++i)
        captureForOfficialCapture.push_back(ncap++);

    if (s.size() * size_t(ncap) > size_t(MaxMatchCells))
        error(RXERR_LIMIT);

    if (yyError) {
        finishStates();
        return -1;
    }

    const ZRegExpState &sinit = s[InitialState];
    caretAnchored = !sinit.anchors.empty();
    for (const auto &e : sinit.anchors) {
        if ((e.second & Anchor_Alternation) != 0 || (e.second & Anchor_Caret) == 0) {
            caretAnchored = false;
            break;
        }
    }

    for (ZRegExpState &st : s) {
        for (auto it = st.anchors.begin(); it != st.anchors.end();) {
            if (it->second == 0)
                it = st.anchors.erase(it);
            else
                ++it;
        }
    }
    finishStates();
    return yyPos0;
}

void ZRegExpEngine::finishStates()
{
    for (ZRegExpState &st : s) {
        st.outAnchors.assign(st.outs.size(), 0);
        st.outReenter.assign(st.outs.size(), -1);
        for (size_t k = 0; k < st.outs.size(); ++k) {
            auto a = st.anchors.find(st.outs[k]);
            if (a != st.anchors.end())
                st.outAnchors[k] = a->second;
            auto r = st.reenter.find(st.outs[k]);
            if (r != st.reenter.end())
                st.outReenter[k] = r->second;
        }
    }
}

// Deep nesting would exhaust the stack: past the limit the pattern is refused and the
// rest of it is not read.
bool ZRegExpEngine::enterNesting()
{
    if (++depth <= MaxNesting)
        return true;
    --depth;
    error(RXERR_LIMIT);
    stopReading();
    return false;
}

void ZRegExpEngine::stopReading()
{
    yyPos = yyLen;
    yyCh = -1;
}

void ZRegExpEngine::parseAtom(Box *box)
{
    if (!((yyTok & Tok_Char) != 0 && yyTok < Tok_BackRef))
        trivial = false;
    switch (yyTok) {
    case Tok_Dollar:
        box->setAnchor(Anchor_Dollar);
        break;
    case Tok_Caret:
        box->setAnchor(Anchor_Caret);
        break;
    case Tok_PosLookahead:
    case Tok_NegLookahead: {
        if (!enterNesting())
            break;
        const bool neg = (yyTok == Tok_NegLookahead);
        ZRegExpEngine *sub = new ZRegExpEngine(cs, greedyQuantifiers);
        sub->depth = depth;
        sub->size = size;
        const int len = sub->parse(yyIn + yyPos - 1, yyLen - yyPos + 1);
        size = sub->size;
        if (sub->limitMet)
            meetLimit();
        if (len >= 0) {
            skipChars(len);
        } else {
            // Reading on inside the failed body would parse its lookaheads again at every
            // level, which takes exponential time; the pattern is invalid anyway.
            error(RXERR_LOOKAHEAD);
            stopReading();
        }
        box->setAnchor(addLookahead(sub, neg));
        yyTok = getToken();
        if (yyTok != Tok_RightParen)
            error(RXERR_LOOKAHEAD);
        --depth;
        break;
    }
    case Tok_Word:
        box->setAnchor(Anchor_Word);
        break;
    case Tok_NonWord:
        box->setAnchor(Anchor_NonWord);
        break;
    case Tok_LeftParen:
    case Tok_MagicLeftParen:
        if (!enterNesting())
            break;
        yyTok = getToken();
        parseExpression(box);
        if (yyTok != Tok_RightParen)
            error(RXERR_END);
        --depth;
        break;
    case Tok_CharClass:
        box->set(*yyCharClass);
        break;
    case Tok_Quantifier:
        error(RXERR_REPETITION);
        break;
    default:
        if ((yyTok & Tok_Char) != 0 && yyTok < Tok_BackRef)
            box->set(ushort(yyTok ^ Tok_Char));
        else if (yyTok >= Tok_BackRef)
            box->set(yyTok - Tok_BackRef);
        break;
    }
    yyTok = getToken();
}

void ZRegExpEngine::parseFactor(Box *box)
{
    const int outerAtom = greedyQuantifiers ? startAtom(false) : -1;
    const int innerAtom = startAtom(yyMayCapture && yyTok == Tok_LeftParen);
    const bool magicLeftParen = (yyTok == Tok_MagicLeftParen);

    // Bounded repetition parses the atom again; remember where it starts.
    const ZChar *in = yyIn;
    const int pos0 = yyPos0;
    const int pos = yyPos;
    const int len = yyLen;
    const int ch = yyCh;
    ZRegExpCharClass charClass;
    if (yyTok == Tok_CharClass)
        charClass = *yyCharClass;
    const int tok = yyTok;
    const bool mayCapture = yyMayCapture;

    parseAtom(box);
    finishAtom(innerAtom, magicLeftParen);

    const bool hasQuantifier = (yyTok == Tok_Quantifier);
    if (hasQuantifier) {
        trivial = false;
        if (yyMaxRep == InftyRep)
            box->plus(innerAtom);
        else if (yyMaxRep == 0)
            box->clear();
        if (yyMinRep == 0)
            box->opt();

        yyMayCapture = false;
        const int alpha = (yyMinRep == 0) ? 0 : yyMinRep - 1;
        const int beta = (yyMaxRep == InftyRep) ? 0 : yyMaxRep - (alpha + 1);

        Box rightBox(this);
        for (int i = 0; i < beta; ++i) {
            if (limitMet)
                break;
            yyIn = in;
            yyPos0 = pos0;
            yyPos = pos;
            yyLen = len;
            yyCh = ch;
            *yyCharClass = charClass;
            yyMinRep = 0;
            yyMaxRep = 0;
            yyTok = tok;

            Box leftBox(this);
            parseAtom(&leftBox);
            leftBox.cat(rightBox);
            leftBox.opt();
            grow(leftBox.weight());
            rightBox = leftBox;
        }
        for (int i = 0; i < alpha; ++i) {
            if (limitMet)
                break;
            yyIn = in;
            yyPos0 = pos0;
            yyPos = pos;
            yyLen = len;
            yyCh = ch;
            *yyCharClass = charClass;
            yyMinRep = 0;
            yyMaxRep = 0;
            yyTok = tok;

            Box leftBox(this);
            parseAtom(&leftBox);
            leftBox.cat(rightBox);
            grow(leftBox.weight());
            rightBox = leftBox;
        }
        rightBox.cat(*box);
        *box = rightBox;
        yyTok = getToken();
        yyMayCapture = mayCapture;
    }
    if (greedyQuantifiers)
        finishAtom(outerAtom, hasQuantifier);
}

void ZRegExpEngine::parseTerm(Box *box)
{
    if (yyTok != Tok_Eos && yyTok != Tok_RightParen && yyTok != Tok_Bar)
        parseFactor(box);
    while (yyTok != Tok_Eos && yyTok != Tok_RightParen && yyTok != Tok_Bar) {
        Box rightBox(this);
        parseFactor(&rightBox);
        box->cat(rightBox);
    }
}

void ZRegExpEngine::parseExpression(Box *box)
{
    parseTerm(box);
    while (yyTok == Tok_Bar) {
        trivial = false;
        Box rightBox(this);
        yyTok = getToken();
        parseTerm(&rightBox);
        box->orx(rightBox);
    }
}

// --- partial automata ---

ZRegExpEngine::Box::Box(ZRegExpEngine *engine)
    : eng(engine), skipanchors(0), earlyStart(0), lateStart(0), maxl(0), minl(0)
{
    for (int i = 0; i < 64; ++i)
        occ1[i] = NoOccurrence;
}

// Work of copying and merging the box, in budget units: cheap next to making a state, but
// the copies of a bounded atom grow with the bound, so it adds up quadratically. Strings
// are copied whole, lists element by element, maps node by node.
size_t ZRegExpEngine::Box::weight() const
{
    return (ls.size() + rs.size()) / 32 + (lanchors.size() + ranchors.size()) / 4
           + (str.size() + leftStr.size() + rightStr.size()) / 256;
}

void ZRegExpEngine::Box::set(ushort ch)
{
    const int st = eng->createState(ch);
    ls.assign(1, st);
    rs = ls;
    str = leftStr = rightStr = std::u16string(1, char16_t(ch));
    minl = 1;
    maxl = 1;
    occ1[ch % 64] = 0;
}

void ZRegExpEngine::Box::set(const ZRegExpCharClass &cc)
{
    const int st = eng->createState(cc);
    ls.assign(1, st);
    rs = ls;
    minl = 1;
    maxl = 1;
    for (int i = 0; i < 64; ++i)
        occ1[i] = cc.firstOccurrence()[i];
}

void ZRegExpEngine::Box::set(int bref)
{
    const int st = eng->createState(bref);
    ls.assign(1, st);
    rs = ls;
    if (bref >= 1 && bref <= MaxBackRefs)
        skipanchors = Anchor_BackRef0Empty << uint(bref);
    maxl = InftyLen;
    minl = 0;
}

void ZRegExpEngine::Box::addAnchorsToEngine(const Box &to) const
{
    if (eng->limitMet) // the transitions were not made
        return;
    for (int l : to.ls) {
        const uint la = anchorOf(to.lanchors, l);
        for (int r : rs) {
            const uint a = eng->anchorConcatenation(anchorOf(ranchors, r), la);
            std::map<int, uint> &m = eng->s[size_t(r)].anchors;
            auto it = m.find(l);
            if (it != m.end())
                it->second = eng->anchorAlternation(it->second, a);
            else
                m[l] = a;
        }
    }
}

void ZRegExpEngine::Box::cat(const Box &b)
{
    eng->addCatTransitions(rs, b.ls);
    addAnchorsToEngine(b);

    if (minl == 0) {
        mergeInto(&lanchors, b.lanchors);
        if (skipanchors != 0) {
            for (int l : b.ls)
                lanchors[l] = eng->anchorConcatenation(anchorOf(lanchors, l), skipanchors);
        }
        mergeInto(&ls, b.ls);
    }
    if (b.minl == 0) {
        mergeInto(&ranchors, b.ranchors);
        if (b.skipanchors != 0) {
            for (int r : rs)
                ranchors[r] = eng->anchorConcatenation(anchorOf(ranchors, r), b.skipanchors);
        }
        mergeInto(&rs, b.rs);
    } else {
        ranchors = b.ranchors;
        rs = b.rs;
    }

    if (maxl != InftyLen) {
        if (rightStr.size() + b.leftStr.size() > std::max(str.size(), b.str.size())) {
            earlyStart = minl - int(rightStr.size());
            lateStart = maxl - int(rightStr.size());
            str = rightStr + b.leftStr;
        } else if (b.str.size() > str.size()) {
            earlyStart = minl + b.earlyStart;
            lateStart = maxl + b.lateStart;
            str = b.str;
        }
    }

    if (int(leftStr.size()) == maxl)
        leftStr += b.leftStr;

    if (int(b.rightStr.size()) == b.maxl)
        rightStr += b.rightStr;
    else
        rightStr = b.rightStr;

    if (maxl == InftyLen || b.maxl == InftyLen)
        maxl = InftyLen;
    else
        maxl += b.maxl;

    for (int i = 0; i < 64; ++i) {
        if (b.occ1[i] != NoOccurrence && minl + b.occ1[i] < occ1[i])
            occ1[i] = minl + b.occ1[i];
    }

    minl += b.minl;
    if (minl == 0)
        skipanchors = eng->anchorConcatenation(skipanchors, b.skipanchors);
    else
        skipanchors = 0;
}

void ZRegExpEngine::Box::orx(const Box &b)
{
    mergeInto(&ls, b.ls);
    mergeInto(&lanchors, b.lanchors);
    mergeInto(&rs, b.rs);
    mergeInto(&ranchors, b.ranchors);

    if (b.minl == 0) {
        if (minl == 0)
            skipanchors = eng->anchorAlternation(skipanchors, b.skipanchors);
        else
            skipanchors = b.skipanchors;
    }

    for (int i = 0; i < 64; ++i) {
        if (b.occ1[i] < occ1[i])
            occ1[i] = b.occ1[i];
    }
    earlyStart = 0;
    lateStart = 0;
    str.clear();
    leftStr.clear();
    rightStr.clear();
    if (b.maxl > maxl)
        maxl = b.maxl;
    if (b.minl < minl)
        minl = b.minl;
}

void ZRegExpEngine::Box::plus(int atom)
{
    eng->addPlusTransitions(rs, ls, atom);
    addAnchorsToEngine(*this);
    maxl = InftyLen;
}

void ZRegExpEngine::Box::opt()
{
    earlyStart = 0;
    lateStart = 0;
    str.clear();
    leftStr.clear();
    rightStr.clear();
    skipanchors = 0;
    minl = 0;
}

// --- debug listings ---

void ZRegExpEngine::dump() const
{
    zDebug("Case %ssensitive engine", cs ? "" : "in");
    zDebug("  States");
    for (size_t i = 0; i < s.size(); ++i) {
        const ZRegExpState &st = s[i];
        zDebug("  %d%s", int(i), i == InitialState ? " (initial)" : i == FinalState ? " (final)" : "");
        if (!f.empty())
            zDebug("    in atom %d", st.atom);
        const int m = st.match;
        if ((m & CharClassBit) != 0) {
            zDebug("    match character class %d", m ^ CharClassBit);
            cl[size_t(m ^ CharClassBit)].dump();
        } else if ((m & BackRefBit) != 0) {
            zDebug("    match back-reference %d", m ^ BackRefBit);
        } else if (m >= 0x20 && m <= 0x7e) {
            zDebug("    match 0x%.4x (%c)", m, m);
        } else {
            zDebug("    match 0x%.4x", m);
        }
        for (int next : st.outs) {
            zDebug("    -> %d", next);
            auto r = st.reenter.find(next);
            if (r != st.reenter.end())
                zDebug("       [reenter %d]", r->second);
            auto a = st.anchors.find(next);
            if (a != st.anchors.end() && a->second != 0)
                zDebug("       [anchors 0x%.8x]", a->second);
        }
    }
    if (!f.empty()) {
        zDebug("  Atom    Parent  Capture");
        for (size_t i = 0; i < f.size(); ++i) {
            if (f[i].capture == NoCapture)
                zDebug("  %6d  %6d     nil", int(i), f[i].parent);
            else
                zDebug("  %6d  %6d  %6d  %s", int(i), f[i].parent, f[i].capture,
                       f[i].capture >= 0 && std::find(captureForOfficialCapture.begin(),
                                                      captureForOfficialCapture.end(), f[i].capture)
                                       - captureForOfficialCapture.begin()
                                   < officialncap
                           ? "official"
                           : "");
        }
    }
    for (size_t i = 0; i < aa.size(); ++i)
        zDebug("  Anchor alternation 0x%.8x: 0x%.8x 0x%.9x", uint(i), aa[i].a, aa[i].b);
}

void ZRegExpEngine::Box::dump() const
{
    zDebug("Box of at least %d character%s", minl, minl == 1 ? "" : "s");
    zDebug("  Left states:");
    for (int l : ls) {
        const uint a = anchorOf(lanchors, l);
        if (a != 0)
            zDebug("    %d [anchors 0x%.8x]", l, a);
        else
            zDebug("    %d", l);
    }
    zDebug("  Right states:");
    for (int r : rs) {
        const uint a = anchorOf(ranchors, r);
        if (a != 0)
            zDebug("    %d [anchors 0x%.8x]", r, a);
        else
            zDebug("    %d", r);
    }
    zDebug("  Skip anchors: 0x%.8x", skipanchors);
}
