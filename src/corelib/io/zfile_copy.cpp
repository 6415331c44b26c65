#include "corelib/io/zfile_p.h"

#include "corelib/io/zabstractfileengine.h"
#include "corelib/io/zdir.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/io/ztemporaryfile.h"
#include "corelib/global/zlogging.h"

// The engine copies when it can; otherwise the bytes go into a temporary file that is
// renamed to the new name only when complete, so a failed copy leaves no partial file.
bool ZFile::copy(const ZString &newName)
{
    Z_D(ZFile);
    if (d->fileName.isEmpty()) {
        zWarning("ZFile::copy: Empty or null file name");
        return false;
    }
    if (ZFile::exists(newName)) {
        d->recordError(CopyFailed, staticMetaObject.tr("Destination file exists"));
        return false;
    }
    unsetError();
    close();
    if (error() != NoFileError)
        return false;

    if (d->ensureEngine()->copy(newName)) {
        unsetError();
        return true;
    }

    if (!open(ReadOnly)) {
        d->recordError(CopyFailed, staticMetaObject.tr("Cannot open %1 for input").arg(d->fileName));
        return false;
    }

    const ZString fileTemplate = ZLatin1String("%1/zo_temp.XXXXXX");
    ZTemporaryFile out(fileTemplate.arg(ZFileInfo(newName).path()));
    if (!out.open()) {
        out.setFileTemplate(fileTemplate.arg(ZDir::tempPath()));
        if (!out.open()) {
            out.close();
            close();
            d->recordError(CopyFailed, staticMetaObject.tr("Cannot open for output"));
            return false;
        }
    }

    bool error = false;
    char block[4096];
    zint64 totalRead = 0;
    while (!atEnd()) {
        const zint64 in = read(block, sizeof(block));
        if (in <= 0)
            break;
        totalRead += in;
        if (in != out.write(block, in)) {
            close();
            d->recordError(CopyFailed, staticMetaObject.tr("Failure to write block"));
            error = true;
            break;
        }
    }

    if (!error && totalRead != size()) {
        // A failed read has recorded its own error.
        close();
        error = true;
    }
    if (!error && !out.rename(newName)) {
        close();
        d->recordError(CopyFailed, staticMetaObject.tr("Cannot create %1 for output").arg(newName));
        error = true;
    }
    if (error)
        return false; // the temporary file goes with 'out'

    out.setAutoRemove(false);
    ZFile::setPermissions(newName, permissions());
    close();
    unsetError();
    return true;
}

bool ZFile::copy(const ZString &fileName, const ZString &newName)
{
    return ZFile(fileName).copy(newName);
}
