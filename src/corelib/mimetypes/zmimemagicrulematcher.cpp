#include "corelib/mimetypes/zmimemagicrulematcher_p.h"

ZMimeMagicRuleMatcher::ZMimeMagicRuleMatcher(const ZString &mimeType, unsigned priority)
    : m_priority(priority), m_mimetype(mimeType)
{
}

bool ZMimeMagicRuleMatcher::operator==(const ZMimeMagicRuleMatcher &other) const
{
    return m_list == other.m_list && m_priority == other.m_priority;
}

void ZMimeMagicRuleMatcher::addRule(const ZMimeMagicRule &rule)
{
    m_list.append(rule);
}

void ZMimeMagicRuleMatcher::addRules(const ZList<ZMimeMagicRule> &rules)
{
    m_list.append(rules);
}

ZList<ZMimeMagicRule> ZMimeMagicRuleMatcher::magicRules() const
{
    return m_list;
}

bool ZMimeMagicRuleMatcher::matches(const ZByteArray &data) const
{
    for (const ZMimeMagicRule &rule : m_list) {
        if (rule.matches(data))
            return true;
    }
    return false;
}

unsigned ZMimeMagicRuleMatcher::priority() const
{
    return m_priority;
}

ZString ZMimeMagicRuleMatcher::mimetype() const
{
    return m_mimetype;
}
