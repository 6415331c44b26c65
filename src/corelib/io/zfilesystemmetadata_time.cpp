#include "corelib/io/zfilesystemmetadata_p.h"

#include "corelib/time/zdatetime.h"

ZDateTime ZFileMetaData::creationTime() const
{
    return ZDateTime::fromMSecsSinceEpoch(creationTime_, Zo::LocalTime);
}

ZDateTime ZFileMetaData::modificationTime() const
{
    return ZDateTime::fromMSecsSinceEpoch(modificationTime_, Zo::LocalTime);
}

ZDateTime ZFileMetaData::accessTime() const
{
    return ZDateTime::fromMSecsSinceEpoch(accessTime_, Zo::LocalTime);
}

ZDateTime ZFileMetaData::fileTime(ZAbstractFileEngine::FileTime time) const
{
    switch (time) {
    case ZAbstractFileEngine::CreatedTime:
        return creationTime();
    case ZAbstractFileEngine::ModifiedTime:
        return modificationTime();
    case ZAbstractFileEngine::AccessedTime:
        return accessTime();
    }
    return ZDateTime();
}
