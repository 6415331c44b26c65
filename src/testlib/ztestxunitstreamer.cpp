#include "testlib/ztestxunitstreamer_p.h"

#include "testlib/ztestelement_p.h"
#include "testlib/zxmltestlogger_p.h"
#include "testlib/zxunittestlogger_p.h"
#include "corelib/text/zbytearray.h"

// Messages become comments of their test case; their attribute values are escaped with the
// hyphen as an entity, so no "--" can end a comment early. Under system-err every message
// is a CDATA section of its own.

namespace {

bool isErrorUnderSystemErr(const ZTestElement *element)
{
    return element->elementType() == ZTest::LET_Error && element->parentElement()
        && element->parentElement()->elementType() == ZTest::LET_SystemError;
}

ZByteArray indentation(const ZTestElement *element)
{
    int depth = 0;
    for (const ZTestElement *p = element->parentElement(); p && depth < 9; p = p->parentElement())
        ++depth;
    return ZByteArray(depth * 2, ' ');
}

void appendAttributes(ZByteArray &out, const ZTestElement *element)
{
    const bool systemErrEntry = isErrorUnderSystemErr(element);
    for (const ZTestElementAttribute *a = element->attributes(); a; a = a->nextElement()) {
        if (systemErrEntry) {
            if (a->index() == ZTest::AI_Description) {
                ZTestTextBuffer text;
                ZXmlTestLogger::escapeCdata(text, a->value());
                out += text.constData();
            }
            continue;
        }
        const char *name;
        switch (a->index()) {
        case ZTest::AI_File:
        case ZTest::AI_Line:
            continue;
        case ZTest::AI_Description:
            name = "message";
            break;
        default:
            name = a->name();
            break;
        }
        if (!name)
            continue;
        ZTestTextBuffer value;
        ZXmlTestLogger::escapeXmlText(value, a->value());
        out += ' ';
        out += name;
        out += "=\"";
        out += value.constData();
        out += '"';
    }
}

} // namespace

ZTestXunitStreamer::ZTestXunitStreamer(ZXunitTestLogger *logger) : testLogger(logger)
{
    Z_ASSERT(testLogger);
}

void ZTestXunitStreamer::output(const ZTestElement *element) const
{
    Z_ASSERT(element);
    if (element->elementType() == ZTest::LET_Benchmark)
        return;
    const ZByteArray indent = indentation(element);
    const bool hasChildren = element->childElements() != nullptr;
    ZByteArray out;
    if (isErrorUnderSystemErr(element)) {
        out += "<![CDATA[";
        appendAttributes(out, element);
        out += "]]>\n";
    } else if (element->elementType() == ZTest::LET_Error) {
        out += indent;
        out += "<!--";
        appendAttributes(out, element);
        out += " -->\n";
    } else {
        out += indent;
        out += '<';
        out += element->elementName();
        appendAttributes(out, element);
        out += hasChildren ? ">\n" : "/>\n";
    }
    testLogger->outputString(out.constData());
    if (!hasChildren)
        return;
    outputElements(element->childElements(), true);
    ZByteArray end = indent;
    end += "</";
    end += element->elementName();
    end += ">\n";
    testLogger->outputString(end.constData());
}

void ZTestXunitStreamer::outputElements(const ZTestElement *element, bool) const
{
    if (!element)
        return;
    while (element->nextElement())
        element = element->nextElement();
    for (; element; element = element->previousElement())
        output(element);
}
