#ifndef ZJSONPARSER_P_H
#define ZJSONPARSER_P_H

// JSON text (UTF-8) to the binary JSON form in one pass. The output buffer grows as the
// input is read and becomes the block of the resulting document without a copy.

#include "corelib/json/zjsondocument.h"

namespace ZJsonPrivate {

class Parser
{
public:
    Parser(const char *json, int length);
    ~Parser();
    Z_DISABLE_COPY(Parser)

    ZJsonDocument parse(ZJsonParseError *error);

private:
    class ParsedObject;

    bool eatSpace();
    void eatBOM();
    char nextToken();

    bool parseObject();
    bool parseArray();
    bool parseMember(int objectOffset);
    bool parseValue(zuint32 *word, int baseOffset);
    bool parseNumber(zuint32 *word, int baseOffset);
    bool parseString(bool *latin1);
    bool parseLatin1Run(const char *stringStart, bool *latin1);
    bool parseUtf16(int stringPos);
    bool scanCharacter(zuint32 *ch);
    bool scanEscapeSequence(zuint32 *ch);
    bool scanUtf8Char(zuint32 *ch);

    // Offset of n new bytes in the output, or -1 (error set) when the buffer cannot
    // hold them.
    int reserveSpace(int n);
    bool padToFour();
    void putWord(int offset, zuint32 word);
    void putShort(int offset, zuint16 value);

    const char *head;
    const char *json;
    const char *end;

    char *data = nullptr;
    int dataLength = 0;
    int current = 0;
    int nestingLevel = 0;
    ZJsonParseError::ErrorCode lastError = ZJsonParseError::NoParseError;
};

} // namespace ZJsonPrivate

#endif
