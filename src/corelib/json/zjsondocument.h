#ifndef ZJSONDOCUMENT_H
#define ZJSONDOCUMENT_H

#include "corelib/json/zjsonvalue.h"
#include "corelib/text/zbytearray.h"

class ZDebug;
class ZVariant;

// Where and why reading JSON text stopped.
struct Z_CORE_EXPORT ZJsonParseError
{
    enum ErrorCode {
        NoParseError = 0,
        ObjectNotTerminated = 1,
        NameSeparatorMissing = 2,
        ArrayNotTerminated = 3,
        ValueSeparatorMissing = 4,
        ValueIllegal = 5,
        NumberAtEnd = 6,
        NumberIllegal = 7,
        EscapeIllegal = 8,
        Utf8Illegal = 9,
        StringNotTerminated = 10,
        ValueMissingAfterComma = 11,
        NestingTooDeep = 12,
        DocumentTooBig = 13
    };

    ZString errorString() const;

    int offset;
    ErrorCode error;
};

// One top-level object or array: the way JSON data enters and leaves as text or as the
// binary form.
class Z_CORE_EXPORT ZJsonDocument
{
public:
    // The little-endian bytes of this number are "zbjs".
    static const uint BinaryFormatTag;

    ZJsonDocument();
    explicit ZJsonDocument(const ZJsonObject &object);
    explicit ZJsonDocument(const ZJsonArray &array);
    ~ZJsonDocument();

    ZJsonDocument(const ZJsonDocument &other);
    ZJsonDocument &operator=(const ZJsonDocument &other);

    enum DataValidation {
        ValidateData = 0,
        TrustData = 1
    };

    static ZJsonDocument fromRawData(const char *data, int size, DataValidation validation = ValidateData);
    const char *rawData(int *size) const;

    static ZJsonDocument fromBinaryData(const ZByteArray &data, DataValidation validation = ValidateData);
    ZByteArray toBinaryData() const;

    static ZJsonDocument fromVariant(const ZVariant &variant);
    ZVariant toVariant() const;

    enum JsonFormat {
        IndentedText = 0,
        CompactText = 1
    };

    static ZJsonDocument fromJson(const ZByteArray &json, ZJsonParseError *error = nullptr);
    ZByteArray toJson() const;
    ZByteArray toJson(JsonFormat format) const;

    bool isEmpty() const;
    bool isArray() const;
    bool isObject() const;

    ZJsonObject object() const;
    ZJsonArray array() const;

    void setObject(const ZJsonObject &object);
    void setArray(const ZJsonArray &array);

    bool operator==(const ZJsonDocument &other) const;
    bool operator!=(const ZJsonDocument &other) const { return !(*this == other); }

    bool isNull() const;

private:
    friend class ZJsonValue;
    friend class ZJsonPrivate::Data;
    friend class ZJsonPrivate::Parser;
    friend class ZJsonPrivate::Writer;
    friend Z_CORE_EXPORT ZDebug operator<<(ZDebug, const ZJsonDocument &);

    ZJsonDocument(ZJsonPrivate::Data *data);

    ZJsonPrivate::Data *d;
};

Z_CORE_EXPORT ZDebug operator<<(ZDebug, const ZJsonDocument &);

#endif // ZJSONDOCUMENT_H
