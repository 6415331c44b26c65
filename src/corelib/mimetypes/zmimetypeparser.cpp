#include "corelib/mimetypes/zmimetypeparser_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/mimetypes/zmimeglobpattern_p.h"
#include "corelib/mimetypes/zmimemagicrulematcher_p.h"
#include "corelib/mimetypes/zmimetype_p.h"
#include "corelib/xml/zxmlstream.h"

#include <vector>

// One pass over the reader's tokens, driven by the start tags only:
//  1. the state is that of the last start tag (end tags never change it);
//  2. globs, parents and aliases go to the receiver at their start tag, a magic group at
//     the end tag "magic", the complete type at the end tag "mime-type";
//  3. open "match" elements are kept as pointers into the rule lists; every rule lives in
//     its own list node, so the pointers survive later appends;
//  4. a "match" of an unknown type still stands in the tree, as a rule that never matches,
//     so its end tag pops it and the rules nested in it can never make the group match.

namespace {

const char mimeInfoTag[] = "mime-info";
const char mimeTypeTag[] = "mime-type";
const char commentTag[] = "comment";
const char genericIconTag[] = "generic-icon";
const char iconTag[] = "icon";
const char globTag[] = "glob";
const char subClassTag[] = "sub-class-of";
const char aliasTag[] = "alias";
const char magicTag[] = "magic";
const char matchTag[] = "match";

const char typeAttribute[] = "type";
const char nameAttribute[] = "name";
const char patternAttribute[] = "pattern";
const char weightAttribute[] = "weight";
const char caseSensitiveAttribute[] = "case-sensitive";
const char localeAttribute[] = "xml:lang";
const char priorityAttribute[] = "priority";
const char matchValueAttribute[] = "value";
const char matchOffsetAttribute[] = "offset";
const char matchMaskAttribute[] = "mask";

bool parseNumber(const ZString &text, int *target, ZString *errorMessage)
{
    bool ok = false;
    *target = text.toInt(&ok, 10);
    if (!ok) {
        if (errorMessage)
            *errorMessage = ZString::fromLatin1("Not a number '%1'.").arg(text);
        return false;
    }
    return true;
}

ZString attribute(const ZXmlStreamAttributes &attributes, const char *name)
{
    return attributes.value(ZLatin1String(name)).toString();
}

bool createMagicMatchRule(const ZXmlStreamAttributes &attributes, ZString *errorMessage,
                          ZMimeMagicRule *&rule)
{
    const ZString typeText = attribute(attributes, typeAttribute);
    const ZMimeMagicRule::Type type = ZMimeMagicRule::type(typeText.toLatin1());
    if (type == ZMimeMagicRule::Invalid) {
        zWarning("%s: match type %s is not supported.", Z_FUNC_INFO, typeText.toUtf8().constData());
        // Stands in the tree so the end tag has a rule to pop; it never matches.
        rule = new ZMimeMagicRule(ZMimeMagicRule::Invalid, typeText.toUtf8(), 0, 0, ZByteArray());
        return true;
    }
    const ZString value = attribute(attributes, matchValueAttribute);
    if (value.isEmpty()) {
        if (errorMessage)
            *errorMessage = ZString::fromLatin1("Empty match value detected.");
        return false;
    }
    const ZString offsets = attribute(attributes, matchOffsetAttribute);
    const int colon = offsets.indexOf(ZLatin1Char(':'));
    const ZString startText = colon < 0 ? offsets : offsets.left(colon);
    const ZString endText = colon < 0 ? offsets : offsets.mid(colon + 1);
    int startPos = 0;
    int endPos = 0;
    if (!parseNumber(startText, &startPos, errorMessage) || !parseNumber(endText, &endPos, errorMessage))
        return false;
    const ZString mask = attribute(attributes, matchMaskAttribute);
    rule = new ZMimeMagicRule(type, value.toUtf8(), startPos, endPos, mask.toLatin1());
    return true;
}

} // namespace

ZMimeTypeParserBase::~ZMimeTypeParserBase()
{
}

ZMimeTypeParserBase::ParseState ZMimeTypeParserBase::nextState(ParseState currentState,
                                                               const ZStringRef &startElement)
{
    switch (currentState) {
    case StateStart:
        if (startElement == ZLatin1String(mimeInfoTag))
            return StateMimeInfo;
        if (startElement == ZLatin1String(mimeTypeTag))
            return StateMimeType;
        return StateError;
    case StateMimeInfo:
        if (startElement == ZLatin1String(mimeTypeTag))
            return StateMimeType;
        return StateError;
    case StateMimeType:
    case StateComment:
    case StateGenericIcon:
    case StateIcon:
    case StateGlob:
    case StateSubClassOf:
    case StateAlias:
    case StateMatch:
    case StateOtherTag: {
        struct Transition { const char *tag; ParseState state; };
        static const Transition transitions[] = {
            { mimeTypeTag, StateMimeType },
            { commentTag, StateComment },
            { genericIconTag, StateGenericIcon },
            { iconTag, StateIcon },
            { globTag, StateGlob },
            { subClassTag, StateSubClassOf },
            { aliasTag, StateAlias },
            { magicTag, StateMagic },
            { matchTag, StateMatch },
        };
        for (const Transition &t : transitions) {
            if (startElement == ZLatin1String(t.tag))
                return t.state;
        }
        return StateOtherTag;
    }
    case StateMagic:
        if (startElement == ZLatin1String(matchTag))
            return StateMatch;
        return StateError;
    case StateError:
        break;
    }
    return StateError;
}

bool ZMimeTypeParserBase::parse(ZIODevice *device, const ZString &fileName, ZString *errorMessage)
{
    ZMimeTypePrivate data;
    int priority = 50;
    ZList<ZMimeMagicRule> rules;            // top-level rules of the current magic section
    std::vector<ZMimeMagicRule *> openRules; // innermost open "match" last

    ZXmlStreamReader reader(device);
    ParseState state = StateStart;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case ZXmlStreamReader::StartElement: {
            state = nextState(state, reader.name());
            const ZXmlStreamAttributes atts = reader.attributes();
            switch (state) {
            case StateStart:
            case StateMimeInfo:
            case StateOtherTag:
                break;
            case StateMimeType: {
                data.name = attribute(atts, typeAttribute);
                if (data.name.isEmpty())
                    reader.raiseError(ZString::fromLatin1("Missing '%1'-attribute").arg(ZLatin1String(typeAttribute)));
                break;
            }
            case StateComment: {
                ZString locale = attribute(atts, localeAttribute);
                const ZString comment = reader.readElementText(ZXmlStreamReader::FailOnChildElement);
                if (locale.isEmpty())
                    locale = ZString::fromLatin1("en_US");
                data.localeComments.insert(locale, comment);
                break;
            }
            case StateGenericIcon:
                data.genericIconName = attribute(atts, nameAttribute);
                break;
            case StateIcon:
                data.iconName = attribute(atts, nameAttribute);
                break;
            case StateGlob: {
                const ZString pattern = attribute(atts, patternAttribute);
                // An empty pattern matches nothing and the index does not take one; a glob
                // after a type's end tag belongs to no type.
                if (pattern.isEmpty() || data.name.isEmpty())
                    break;
                int weight = attribute(atts, weightAttribute).toInt();
                if (weight == 0)
                    weight = 50;
                const bool caseSensitive = atts.value(ZLatin1String(caseSensitiveAttribute)) == ZLatin1String("true");
                const ZMimeGlobPattern glob(pattern, data.name, unsigned(weight),
                                            caseSensitive ? Zo::CaseSensitive : Zo::CaseInsensitive);
                if (!processGlobPattern(glob, errorMessage))
                    return false;
                data.addGlobPattern(pattern);
                break;
            }
            case StateSubClassOf: {
                const ZString parent = attribute(atts, typeAttribute);
                if (!parent.isEmpty())
                    processParent(data.name, parent);
                break;
            }
            case StateAlias: {
                const ZString alias = attribute(atts, typeAttribute);
                if (!alias.isEmpty())
                    processAlias(alias, data.name);
                break;
            }
            case StateMagic: {
                priority = 50;
                const ZString priorityText = attribute(atts, priorityAttribute);
                if (!priorityText.isEmpty() && !parseNumber(priorityText, &priority, errorMessage))
                    return false;
                openRules.clear();
                break;
            }
            case StateMatch: {
                ZMimeMagicRule *rule = nullptr;
                if (!createMagicMatchRule(atts, errorMessage, rule))
                    return false;
                ZList<ZMimeMagicRule> *ruleList = openRules.empty() ? &rules : &openRules.back()->subRules;
                ruleList->append(*rule);
                openRules.push_back(&ruleList->last());
                delete rule;
                break;
            }
            case StateError:
                reader.raiseError(ZString::fromLatin1("Unexpected element <%1>").arg(reader.name().toString()));
                break;
            }
            break;
        }
        case ZXmlStreamReader::EndElement: {
            const ZStringRef elementName = reader.name();
            if (elementName == ZLatin1String(mimeTypeTag)) {
                if (!processMimeType(ZMimeType(data), errorMessage))
                    return false;
                data.clear();
            } else if (elementName == ZLatin1String(matchTag)) {
                // A "magic" start tag inside an open match empties the stack.
                if (!openRules.empty())
                    openRules.pop_back();
            } else if (elementName == ZLatin1String(magicTag)) {
                ZMimeMagicRuleMatcher matcher(data.name, unsigned(priority));
                matcher.addRules(rules);
                processMagicMatcher(matcher);
                rules.clear();
            }
            break;
        }
        default:
            break;
        }
    }

    if (reader.hasError()) {
        if (errorMessage) {
            *errorMessage = ZString::fromLatin1("An error has been encountered at line %1 of %2: %3:")
                                    .arg(ZString::number(reader.lineNumber()), fileName, reader.errorString());
        }
        return false;
    }
    return true;
}
