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

    // A short English text, passed through the installed translators.
    ZString errorString() const;

    // In bytes from the start of the input; 0 on success.
    int offset;
    ErrorCode error;
};

// One top-level object or array: the way JSON data enters and leaves as text or as the
// binary form.
// Implicitly shared and reentrant: copies are cheap, and distinct copies may be used in
// different threads. Failures give a null document, never an exception.
class Z_CORE_EXPORT ZJsonDocument
{
public:
    // The little-endian bytes of this number are "zbjs".
    static const uint BinaryFormatTag;

    // Null, unlike a document made from an empty object or array.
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

    // Uses the binary form in place, without copying: data must be 4-byte aligned (else a
    // warning and a null document) and outlive the document and every copy. TrustData
    // skips the check of the structure; only use it on data this class wrote.
    static ZJsonDocument fromRawData(const char *data, int size, DataValidation validation = ValidateData);
    // The document's own block, valid while the document is unchanged; null and 0 when null.
    const char *rawData(int *size) const;

    // Copies the data; null for a wrong tag or version, a size beyond the data or (unless
    // trusted) a structure that does not validate.
    static ZJsonDocument fromBinaryData(const ZByteArray &data, DataValidation validation = ValidateData);
    // Empty for a null document.
    ZByteArray toBinaryData() const;

    // A variant map becomes an object, a variant or string list an array; anything else
    // gives a null document.
    static ZJsonDocument fromVariant(const ZVariant &variant);
    // A ZVariantMap or ZVariantList; invalid for a null document.
    ZVariant toVariant() const;

    enum JsonFormat {
        IndentedText = 0,
        CompactText = 1
    };

    // UTF-8 text whose top level is an object or an array (a leading byte-order mark is
    // skipped); nesting deeper than 1024 levels fails. On failure: a null document, and
    // error (when given) holds the code and the byte offset where reading stopped.
    static ZJsonDocument fromJson(const ZByteArray &json, ZJsonParseError *error = nullptr);
    // UTF-8; the one-argument form is indented. Empty for a null document.
    ZByteArray toJson() const;
    ZByteArray toJson(JsonFormat format) const;

    // Both true only for a null document; a document holding an empty object is not empty.
    bool isEmpty() const;
    bool isArray() const;
    bool isObject() const;

    // Empty when the document holds the other kind, or nothing.
    ZJsonObject object() const;
    ZJsonArray array() const;

    // Replaces the content; a null object or array gives an empty one.
    void setObject(const ZJsonObject &object);
    void setArray(const ZJsonArray &array);

    // By content: same kind and equal values. Two null documents are equal.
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
