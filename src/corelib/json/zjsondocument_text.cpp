// The text side of ZJsonDocument: reading through the parser, writing through the writer.

#include "corelib/json/zjsondocument.h"

#include "corelib/json/zjson_p.h"
#include "corelib/json/zjsonparser_p.h"
#include "corelib/json/zjsonwriter_p.h"
#include "corelib/kernel/zcoreapplication.h"

ZString ZJsonParseError::errorString() const
{
    const char *text = "";
    switch (error) {
    case NoParseError: text = "no error occurred"; break;
    case ObjectNotTerminated: text = "unterminated object"; break;
    case NameSeparatorMissing: text = "missing name separator"; break;
    case ArrayNotTerminated: text = "unterminated array"; break;
    case ValueSeparatorMissing: text = "missing value separator"; break;
    case ValueIllegal: text = "illegal value"; break;
    case NumberAtEnd: text = "invalid termination by number"; break;
    case NumberIllegal: text = "illegal number"; break;
    case EscapeIllegal: text = "invalid escape sequence"; break;
    case Utf8Illegal: text = "invalid UTF8 string"; break;
    case StringNotTerminated: text = "unterminated string"; break;
    case ValueMissingAfterComma: text = "object is missing after a comma"; break;
    case NestingTooDeep: text = "too deeply nested document"; break;
    case DocumentTooBig: text = "too large document"; break;
    }
    return ZCoreApplication::translate("ZJsonParseError", text);
}

ZJsonDocument ZJsonDocument::fromJson(const ZByteArray &json, ZJsonParseError *error)
{
    ZJsonPrivate::Parser parser(json.constData(), json.size());
    return parser.parse(error);
}

ZByteArray ZJsonDocument::toJson() const
{
    return toJson(IndentedText);
}

ZByteArray ZJsonDocument::toJson(JsonFormat format) const
{
    ZByteArray json;
    if (!d)
        return json;
    const bool compact = format == CompactText;
    const ZJsonPrivate::Base *root = d->root();
    if (root->isArray())
        ZJsonPrivate::Writer::arrayToText(static_cast<const ZJsonPrivate::Array *>(root), json, 0, compact);
    else
        ZJsonPrivate::Writer::objectToText(static_cast<const ZJsonPrivate::Object *>(root), json, 0, compact);
    return json;
}
