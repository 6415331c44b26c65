#ifndef ZFILESYSTEMENTRY_P_H
#define ZFILESYSTEMENTRY_P_H

#include "corelib/global/zglobal.h"
#include "corelib/text/zstring.h"

// One path in two forms: the portable form ("/" separators) shown to callers and the
// form handed to the operating system. The name parts are found by string inspection
// only and cached; nothing here touches the disk. Caches fill from const accessors,
// so a value is not shared between threads while in use (copies may be).
class Z_CORE_EXPORT ZFilePathEntry
{
public:
    struct InternalForm {};
    struct NativeForm {};

    ZFilePathEntry();
    explicit ZFilePathEntry(const ZString &filePath);
    ZFilePathEntry(const ZString &filePath, InternalForm);
    ZFilePathEntry(const ZString &nativeFilePath, NativeForm);
    ZFilePathEntry(const ZString &filePath, const ZString &nativeFilePath);

    ZString filePath() const;
    ZString platformPath() const;
    // The platform path in the local 8-bit encoding, ready for the system calls.
    ZByteArray nativeFilePath() const;

    ZString fileName() const;
    ZString path() const;
    ZString baseName() const;
    ZString completeBaseName() const;
    ZString suffix() const;
    ZString completeSuffix() const;

    bool isRelative() const;
    bool isAbsolute() const;
    bool isVolumeRoot() const;
    bool isRoot() const;
    bool isEmpty() const;
    bool isNormalized() const;

    void clear() { *this = ZFilePathEntry(); }

private:
    void resolveFilePath() const;
    void resolveNativeFilePath() const;
    void findLastSeparator() const;
    void findFileNameSeparators() const;
    bool hasDrivePrefix() const;

    mutable ZString m_filePath;
    mutable ZString m_nativeFilePath;
    mutable int m_lastSeparator;
    mutable int m_firstDotInFileName;
    mutable int m_lastDotInFileName;
};

#endif // ZFILESYSTEMENTRY_P_H
