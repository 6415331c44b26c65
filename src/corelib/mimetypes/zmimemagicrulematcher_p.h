#ifndef ZMIMEMAGICRULEMATCHER_P_H
#define ZMIMEMAGICRULEMATCHER_P_H

#include "corelib/mimetypes/zmimemagicrule_p.h"
#include "corelib/text/zstring.h"

// The rules of one "magic" section of a type: the group matches when any top-level rule
// (with its sub-rules) does. Its priority becomes the accuracy of a content match.
class Z_CORE_EXPORT ZMimeMagicRuleMatcher
{
public:
    explicit ZMimeMagicRuleMatcher(const ZString &mimeType, unsigned priority);

    // Equal rules and priority; the type names are not compared.
    bool operator==(const ZMimeMagicRuleMatcher &other) const;
    inline bool operator!=(const ZMimeMagicRuleMatcher &other) const { return !operator==(other); }

    void addRule(const ZMimeMagicRule &rule);
    void addRules(const ZList<ZMimeMagicRule> &rules);
    ZList<ZMimeMagicRule> magicRules() const;

    bool matches(const ZByteArray &data) const;

    unsigned priority() const;
    ZString mimetype() const;

private:
    ZList<ZMimeMagicRule> m_list;
    unsigned m_priority;
    ZString m_mimetype;
};

#endif // ZMIMEMAGICRULEMATCHER_P_H
