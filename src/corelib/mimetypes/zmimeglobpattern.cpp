#include "corelib/mimetypes/zmimeglobpattern_p.h"

#include "corelib/text/zregexp.h"

#include <cstring>

namespace {

// "*." and an extension without further dots or wildcards.
bool isFastPattern(const ZString &pattern)
{
    return pattern.lastIndexOf(ZLatin1Char('*')) == 0
            && pattern.lastIndexOf(ZLatin1Char('.')) == 1
            && !pattern.contains(ZLatin1Char('?'))
            && !pattern.contains(ZLatin1Char('['));
}

// Exact comparison, character by character: no wildcard meaning.
bool sameChars(const ZString &a, int aPos, const ZString &b, int bPos, int length)
{
    return memcmp(a.constData() + aPos, b.constData() + bPos, size_t(length) * sizeof(ZChar)) == 0;
}

} // namespace

void ZMimeGlobMatchResult::addMatch(const ZString &mimeType, int weight, const ZString &pattern)
{
    if (weight < this->weight)
        return;
    bool replace = weight > this->weight;
    if (!replace) {
        if (pattern.length() < matchingPatternLength)
            return;
        replace = pattern.length() > matchingPatternLength;
    }
    if (replace) {
        matchingMimeTypes.clear();
        matchingPatternLength = pattern.length();
        this->weight = weight;
        // The found suffix stays: a longer pattern such as "CMakeLists.txt" still leaves
        // the name's extension to report.
    }
    if (!matchingMimeTypes.contains(mimeType)) {
        matchingMimeTypes.append(mimeType);
        if (pattern.startsWith(ZLatin1String("*.")))
            foundSuffix = pattern.mid(2);
    }
}

ZMimeGlobPattern::ZMimeGlobPattern(const ZString &pattern, const ZString &mimeType, unsigned weight,
                                   Zo::CaseSensitivity caseSensitivity)
    : m_pattern(caseSensitivity == Zo::CaseInsensitive ? pattern.toLower() : pattern),
      m_mimeType(mimeType),
      m_weight(weight),
      m_caseSensitivity(caseSensitivity)
{
}

bool ZMimeGlobPattern::matchFileName(const ZString &inputFileName) const
{
    const ZString fileName = m_caseSensitivity == Zo::CaseInsensitive ? inputFileName.toLower()
                                                                       : inputFileName;
    const int patternLength = m_pattern.length();
    if (!patternLength)
        return false;
    const int fileNameLength = fileName.length();

    const int starCount = m_pattern.count(ZLatin1Char('*'));
    const bool hasBracket = m_pattern.contains(ZLatin1Char('['));

    // Suffix form "*text": every character after the star stands for itself.
    if (m_pattern.at(0) == ZLatin1Char('*') && !hasBracket && starCount == 1) {
        if (fileNameLength + 1 < patternLength)
            return false;
        return sameChars(fileName, fileNameLength - (patternLength - 1), m_pattern, 1, patternLength - 1);
    }
    // Prefix form "text*".
    if (starCount == 1 && m_pattern.at(patternLength - 1) == ZLatin1Char('*')) {
        if (fileNameLength + 1 < patternLength)
            return false;
        return sameChars(fileName, 0, m_pattern, 0, patternLength - 1);
    }
    // Literal form.
    if (!hasBracket && starCount == 0 && !m_pattern.contains(ZLatin1Char('?')))
        return m_pattern == fileName;

    const ZRegExp rx(m_pattern, Zo::CaseSensitive, ZRegExp::EscapableGlobPattern);
    return rx.exactMatch(fileName);
}

bool ZMimeGlobPatternList::hasPattern(const ZString &mimeType, const ZString &pattern) const
{
    for (const ZMimeGlobPattern &glob : *this) {
        if (glob.pattern() == pattern && glob.mimeType() == mimeType)
            return true;
    }
    return false;
}

void ZMimeGlobPatternList::match(ZMimeGlobMatchResult &result, const ZString &fileName) const
{
    for (const ZMimeGlobPattern &glob : *this) {
        if (glob.matchFileName(fileName))
            result.addMatch(glob.mimeType(), int(glob.weight()), glob.pattern());
    }
}

void ZMimeGlobPatternList::removeMimeType(const ZString &mimeType)
{
    for (int i = size() - 1; i >= 0; --i) {
        if (at(i).mimeType() == mimeType)
            removeAt(i);
    }
}

void ZMimeAllGlobPatterns::addGlob(const ZMimeGlobPattern &glob)
{
    const ZString &pattern = glob.pattern();
    Z_ASSERT(!pattern.isEmpty());

    if (glob.weight() == 50 && isFastPattern(pattern) && !glob.isCaseSensitive()) {
        ZStringList &types = fastPatterns[pattern.mid(2).toLower()];
        if (!types.contains(glob.mimeType()))
            types.append(glob.mimeType());
    } else if (glob.weight() > 50) {
        if (!highWeightGlobs.hasPattern(glob.mimeType(), pattern))
            highWeightGlobs.append(glob);
    } else {
        if (!lowWeightGlobs.hasPattern(glob.mimeType(), pattern))
            lowWeightGlobs.append(glob);
    }
}

void ZMimeAllGlobPatterns::removeMimeType(const ZString &mimeType)
{
    for (PatternsMap::iterator it = fastPatterns.begin(); it != fastPatterns.end(); ++it)
        it.value().removeAll(mimeType);
    highWeightGlobs.removeMimeType(mimeType);
    lowWeightGlobs.removeMimeType(mimeType);
}

ZStringList ZMimeAllGlobPatterns::matchingGlobs(const ZString &fileName, ZString *foundSuffix) const
{
    ZMimeGlobMatchResult result;
    highWeightGlobs.match(result, fileName);

    if (result.matchingMimeTypes.isEmpty()) {
        const int lastDot = fileName.lastIndexOf(ZLatin1Char('.'));
        if (lastDot != -1) {
            const ZString extension = fileName.mid(lastDot + 1).toLower();
            const ZString simplePattern = ZLatin1String("*.") + extension;
            const PatternsMap::const_iterator it = fastPatterns.constFind(extension);
            if (it != fastPatterns.constEnd()) {
                for (const ZString &mime : it.value())
                    result.addMatch(mime, 50, simplePattern);
            }
        }
        lowWeightGlobs.match(result, fileName);
    }
    if (foundSuffix)
        *foundSuffix = result.foundSuffix;
    return result.matchingMimeTypes;
}

void ZMimeAllGlobPatterns::clear()
{
    fastPatterns.clear();
    highWeightGlobs.clear();
    lowWeightGlobs.clear();
}
