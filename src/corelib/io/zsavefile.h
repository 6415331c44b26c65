#ifndef ZSAVEFILE_H
#define ZSAVEFILE_H

#include "corelib/io/zfiledevice.h"

class ZSaveFilePrivate;

// Writes into a temporary file next to the target; only commit() replaces the target,
// in one rename. Any failure, cancelWriting() or destruction without commit() leaves
// the target as it was and removes the temporary file.
class Z_CORE_EXPORT ZSaveFile : public ZFileDevice
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZSaveFile)

public:
    explicit ZSaveFile(const ZString &name);
    explicit ZSaveFile(ZObject *parent = nullptr);
    ZSaveFile(const ZString &name, ZObject *parent);
    ~ZSaveFile() override;

    ZString fileName() const override;
    void setFileName(const ZString &name);

    // Write-only; ReadOnly and Append are refused.
    bool open(OpenMode flags) override;
    bool commit();

    void cancelWriting();

    void setDirectWriteFallback(bool enabled);
    bool directWriteFallback() const;

protected:
    zint64 writeData(const char *data, zint64 len) override;

private:
    // A save ends with commit(), never with close().
    void close() override;
    Z_DISABLE_COPY(ZSaveFile)
};

#endif // ZSAVEFILE_H
