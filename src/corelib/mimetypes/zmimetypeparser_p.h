#ifndef ZMIMETYPEPARSER_P_H
#define ZMIMETYPEPARSER_P_H

// Reads one shared-mime-info definition document in a single pass and hands every item
// (glob, parent link, alias, magic group, complete type) to the receiver as soon as it is
// complete. It keeps nothing between calls.

#include "corelib/global/zglobal.h"
#include "corelib/text/zstring.h"

class ZIODevice;
class ZMimeGlobPattern;
class ZMimeMagicRuleMatcher;
class ZMimeType;
class ZStringRef;

class Z_CORE_EXPORT ZMimeTypeParserBase
{
    Z_DISABLE_COPY(ZMimeTypeParserBase)

public:
    ZMimeTypeParserBase() {}
    virtual ~ZMimeTypeParserBase();

    // True when the document was read to its end without error; errorMessage (may be null)
    // receives the message of a failure and is left alone on success.
    bool parse(ZIODevice *device, const ZString &fileName, ZString *errorMessage);

    // The state is that of the last start tag; end tags never change it.
    enum ParseState {
        StateStart,
        StateMimeInfo,
        StateMimeType,
        StateComment,
        StateGenericIcon,
        StateIcon,
        StateGlob,
        StateSubClassOf,
        StateAlias,
        StateMagic,
        StateMatch,
        StateOtherTag,
        StateError
    };

    static ParseState nextState(ParseState currentState, const ZStringRef &startElement);

protected:
    // False aborts the parse; the receiver's message stands.
    virtual bool processGlobPattern(const ZMimeGlobPattern &glob, ZString *errorMessage) = 0;
    virtual bool processMimeType(const ZMimeType &mt, ZString *errorMessage) = 0;
    virtual void processParent(const ZString &child, const ZString &parent) = 0;
    virtual void processAlias(const ZString &alias, const ZString &name) = 0;
    virtual void processMagicMatcher(const ZMimeMagicRuleMatcher &matcher) = 0;
};

#endif // ZMIMETYPEPARSER_P_H
