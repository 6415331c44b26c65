#ifndef ZMIMEMAGICRULE_P_H
#define ZMIMEMAGICRULE_P_H

// One content rule of a MIME definition: a byte string or a number looked for at an offset
// or in a range of offsets. All decoding (escapes, masks, numbers, byte order) happens at
// construction, so matching is a plain comparison loop.
//
// A rule whose definition cannot be read safely (a string mask of the wrong length or with
// non-hexadecimal digits, a numeric value that is no number, a negative start offset, an
// empty value) gets no test: it is invalid and never matches, and no test ever reads
// outside the data it is given.

#include "corelib/global/zglobal.h"
#include "corelib/global/ztypeinfo.h"
#include "corelib/text/zbytearray.h"
#include "corelib/tools/zlist.h"

class ZMimeMagicRule;
class ZMimeMagicRulePrivate;

// A rule holds a list of rules, so the list needs the element kind before the class is
// complete. Each rule lives in its own heap node: references to list elements stay valid
// while rules are appended (the definition parser keeps such references).
template <>
class ZTypeInfo<ZMimeMagicRule>
{
public:
    enum { isPointer = false, isIntegral = false, isComplex = true, isStatic = true,
           isRelocatable = false, isLarge = true, isDummy = false };
};

class Z_CORE_EXPORT ZMimeMagicRule
{
public:
    enum Type { Invalid = 0, String, Host16, Host32, Big16, Big32, Little16, Little32, Byte };

    ZMimeMagicRule(Type type, const ZByteArray &value, int startPos, int endPos,
                   const ZByteArray &mask = ZByteArray());
    ZMimeMagicRule(const ZMimeMagicRule &other);
    ~ZMimeMagicRule();

    ZMimeMagicRule &operator=(const ZMimeMagicRule &other);

    // Compares the rule's own fields, not its sub-rules.
    bool operator==(const ZMimeMagicRule &other) const;
    inline bool operator!=(const ZMimeMagicRule &other) const { return !operator==(other); }

    Type type() const;
    ZByteArray value() const;
    int startPos() const;
    int endPos() const;
    // String rules: "0x" and two lower-case hex digits per byte of the decoded mask.
    // Numeric rules: the mask text as given.
    ZByteArray mask() const;

    bool isValid() const;

    // The rule's own test, then (when it passes and there are sub-rules) any one sub-rule.
    bool matches(const ZByteArray &data) const;

    ZList<ZMimeMagicRule> subRules;

    static Type type(const ZByteArray &name);
    static ZByteArray typeName(Type type);

    // Whether the value (under the per-byte mask, when not null) lies at one of the start
    // positions rangeStart .. rangeStart + rangeLength - 1 within the data. Positions
    // before the data or where the value does not fit are no candidates.
    static bool matchSubstring(const char *data, int dataSize, int rangeStart, int rangeLength,
                               int valueLength, const char *valueData, const char *mask);

private:
    ZMimeMagicRulePrivate *d;
};

#endif // ZMIMEMAGICRULE_P_H
