#include "corelib/io/zfilesystementry_p.h"

#include "corelib/io/zdir.h"
#include "corelib/text/zbytearray.h"

// Positions of the name parts, all in the portable path:
//  m_lastSeparator       index of the last '/', -1 without one, -2 not yet known;
//  m_firstDotInFileName  first '.' of the file name, counted from the last separator
//                        (or from 0), -1 without dots, -2 not yet known;
//  m_lastDotInFileName   distance from the first to the last dot, -1 without dots.
// This system's native separator is '/', so both forms hold the same text; the
// long-path prefixes some systems put in native paths never reach the portable form.

static const int Unknown = -2;

ZFilePathEntry::ZFilePathEntry()
    : m_lastSeparator(-1), m_firstDotInFileName(-1), m_lastDotInFileName(-1)
{
}

ZFilePathEntry::ZFilePathEntry(const ZString &filePath)
    : m_filePath(ZDir::fromNativeSeparators(filePath)),
      m_lastSeparator(Unknown), m_firstDotInFileName(Unknown), m_lastDotInFileName(0)
{
}

ZFilePathEntry::ZFilePathEntry(const ZString &filePath, InternalForm)
    : m_filePath(filePath),
      m_lastSeparator(Unknown), m_firstDotInFileName(Unknown), m_lastDotInFileName(0)
{
}

ZFilePathEntry::ZFilePathEntry(const ZString &nativeFilePath, NativeForm)
    : m_nativeFilePath(nativeFilePath),
      m_lastSeparator(Unknown), m_firstDotInFileName(Unknown), m_lastDotInFileName(0)
{
}

ZFilePathEntry::ZFilePathEntry(const ZString &filePath, const ZString &nativeFilePath)
    : m_filePath(ZDir::fromNativeSeparators(filePath)), m_nativeFilePath(nativeFilePath),
      m_lastSeparator(Unknown), m_firstDotInFileName(Unknown), m_lastDotInFileName(0)
{
}

ZString ZFilePathEntry::filePath() const
{
    resolveFilePath();
    return m_filePath;
}

ZString ZFilePathEntry::platformPath() const
{
    resolveNativeFilePath();
    return m_nativeFilePath;
}

ZByteArray ZFilePathEntry::nativeFilePath() const
{
    return platformPath().toLocal8Bit();
}

void ZFilePathEntry::resolveFilePath() const
{
    if (!m_filePath.isEmpty() || m_nativeFilePath.isEmpty())
        return;
    ZString path = ZDir::fromNativeSeparators(m_nativeFilePath);
    if (path.startsWith(ZLatin1String("//?/UNC/")))
        path.remove(2, 6);
    else if (path.startsWith(ZLatin1String("//?/")))
        path.remove(0, 4);
    m_filePath = path;
}

void ZFilePathEntry::resolveNativeFilePath() const
{
    if (!m_nativeFilePath.isEmpty() || m_filePath.isEmpty())
        return;
    // Relative paths stay relative: the system resolves them against the process's
    // current directory, which is the one the framework sets and reports.
    m_nativeFilePath = ZDir::toNativeSeparators(m_filePath);
}

void ZFilePathEntry::findLastSeparator() const
{
    if (m_lastSeparator != Unknown)
        return;
    resolveFilePath();
    m_lastSeparator = m_filePath.lastIndexOf(ZLatin1Char('/'));
}

void ZFilePathEntry::findFileNameSeparators() const
{
    if (m_firstDotInFileName != Unknown)
        return;
    resolveFilePath();
    int firstDot = -1;
    int lastDot = -1;
    int lastSeparator = -1;
    for (int i = m_filePath.size() - 1; i >= 0; --i) {
        const ZChar c = m_filePath.at(i);
        if (c == ZLatin1Char('.')) {
            if (lastDot == -1)
                lastDot = i;
            firstDot = i;
        } else if (c == ZLatin1Char('/')) {
            lastSeparator = i;
            break;
        }
    }
    m_lastSeparator = lastSeparator;
    if (firstDot == -1) {
        m_firstDotInFileName = -1;
        m_lastDotInFileName = -1;
    } else {
        m_firstDotInFileName = firstDot - zMax(0, lastSeparator);
        m_lastDotInFileName = lastDot - firstDot;
    }
}

bool ZFilePathEntry::hasDrivePrefix() const
{
    // The process has one root "/": "c:x" and "c:/x" are ordinary relative names here,
    // so no name carries a drive and every drive rule below stays idle.
    return false;
}

ZString ZFilePathEntry::fileName() const
{
    findLastSeparator();
    if (m_lastSeparator == -1 && hasDrivePrefix())
        return m_filePath.mid(2);
    return m_filePath.mid(m_lastSeparator + 1);
}

ZString ZFilePathEntry::path() const
{
    findLastSeparator();
    if (m_lastSeparator == -1) {
        if (hasDrivePrefix())
            return m_filePath.left(2);
        return ZString(ZLatin1Char('.'));
    }
    if (m_lastSeparator == 0)
        return ZString(ZLatin1Char('/'));
    if (m_lastSeparator == 2 && hasDrivePrefix())
        return m_filePath.left(3);
    return m_filePath.left(m_lastSeparator);
}

ZString ZFilePathEntry::baseName() const
{
    findFileNameSeparators();
    int length = -1;
    if (m_firstDotInFileName >= 0) {
        length = m_firstDotInFileName;
        if (m_lastSeparator != -1) // the offset counts the separator itself
            length--;
    }
    if (m_lastSeparator == -1 && hasDrivePrefix())
        return m_filePath.mid(2, length == -1 ? -1 : length - 2);
    return m_filePath.mid(m_lastSeparator + 1, length);
}

ZString ZFilePathEntry::completeBaseName() const
{
    findFileNameSeparators();
    int length = -1;
    if (m_firstDotInFileName >= 0) {
        length = m_firstDotInFileName + m_lastDotInFileName;
        if (m_lastSeparator != -1)
            length--;
    }
    if (m_lastSeparator == -1 && hasDrivePrefix())
        return m_filePath.mid(2, length == -1 ? -1 : length - 2);
    return m_filePath.mid(m_lastSeparator + 1, length);
}

ZString ZFilePathEntry::suffix() const
{
    findFileNameSeparators();
    if (m_lastDotInFileName == -1)
        return ZString();
    return m_filePath.mid(zMax(0, m_lastSeparator) + m_firstDotInFileName + m_lastDotInFileName + 1);
}

ZString ZFilePathEntry::completeSuffix() const
{
    findFileNameSeparators();
    if (m_lastDotInFileName == -1)
        return ZString();
    return m_filePath.mid(zMax(0, m_lastSeparator) + m_firstDotInFileName + 1);
}

bool ZFilePathEntry::isRelative() const
{
    resolveFilePath();
    return m_filePath.isEmpty() || (m_filePath.at(0) != ZLatin1Char('/') && !hasDrivePrefix());
}

bool ZFilePathEntry::isAbsolute() const
{
    resolveFilePath();
    return m_filePath.startsWith(ZLatin1Char('/'))
        || (hasDrivePrefix() && m_filePath.size() >= 3 && m_filePath.at(2) == ZLatin1Char('/'));
}

bool ZFilePathEntry::isVolumeRoot() const
{
    resolveFilePath();
    return hasDrivePrefix() && m_filePath.size() == 3 && m_filePath.at(2) == ZLatin1Char('/');
}

bool ZFilePathEntry::isRoot() const
{
    resolveFilePath();
    if (m_filePath == ZLatin1String("/") || isVolumeRoot())
        return true;
    // A share root: //server or //server/ (only white space after the share separator).
    if (!m_filePath.startsWith(ZLatin1String("//")))
        return false;
    const int separator = m_filePath.indexOf(ZLatin1Char('/'), 2);
    if (separator == -1 || separator == m_filePath.size() - 1)
        return true;
    for (int i = separator + 1; i < m_filePath.size(); ++i) {
        if (!m_filePath.at(i).isSpace())
            return false;
    }
    return true;
}

bool ZFilePathEntry::isEmpty() const
{
    return m_filePath.isEmpty() && m_nativeFilePath.isEmpty();
}

bool ZFilePathEntry::isNormalized() const
{
    resolveFilePath();
    int dotCount = 0;
    bool dotsAllowed = true;
    bool slashAllowed = true;
    for (int i = 0; i < m_filePath.size(); ++i) {
        const ZChar c = m_filePath.at(i);
        if (c == ZLatin1Char('/')) {
            if (dotCount == 1 || dotCount == 2 || !slashAllowed)
                return false;
            dotCount = 0;
            dotsAllowed = true;
            slashAllowed = false;
        } else if (dotsAllowed) {
            slashAllowed = true;
            if (c == ZLatin1Char('.')) {
                if (++dotCount > 2)
                    dotsAllowed = false;
            } else {
                dotCount = 0;
                dotsAllowed = false;
            }
        }
    }
    return dotCount != 1 && dotCount != 2;
}
