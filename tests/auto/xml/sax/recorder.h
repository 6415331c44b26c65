#ifndef ZO_TESTS_XML_RECORDER_H
#define ZO_TESTS_XML_RECORDER_H

#include "xml/sax/zxmlattributes.h"
#include "xml/sax/zxmldefaulthandler.h"
#include "xml/sax/zxmlinputsource.h"
#include "xml/sax/zxmlparseexception.h"
#include "xml/sax/zxmlsimplereader.h"

#include "xmltesthelpers.h"

#include <string>
#include <vector>

// Writes every event as one line; adjacent character data is joined, since where a run is
// split is no part of what a document means.
class Recorder : public ZXmlDefaultHandler
{
public:
    std::vector<std::string> events;
    std::string error;
    int errorLine = 0;
    int errorColumn = 0;
    std::string stopAt;        // an event line prefix whose handler answers false
    bool skippedInContent = false;
    ZXmlSimpleReader *reader = nullptr;

    bool add(const std::string &e)
    {
        if (e.rfind("chars ", 0) == 0 && !events.empty() && events.back().rfind("chars ", 0) == 0 && joinText)
            events.back() += e.substr(6);
        else
            events.push_back(e);
        return stopAt.empty() || e.rfind(stopAt, 0) != 0;
    }
    bool joinText = true;

    bool startDocument() override { return add("startDocument"); }
    bool endDocument() override { return add("endDocument"); }
    bool startPrefixMapping(const ZString &p, const ZString &u) override { return add("startPrefix " + u8(p) + "=" + u8(u)); }
    bool endPrefixMapping(const ZString &p) override { return add("endPrefix " + u8(p)); }
    bool startElement(const ZString &uri, const ZString &local, const ZString &q, const ZXmlAttributes &atts) override
    {
        std::string e = "start {" + u8(uri) + "}" + u8(local) + " " + u8(q);
        for (int i = 0; i < atts.length(); ++i)
            e += " [" + u8(atts.qName(i)) + " {" + u8(atts.uri(i)) + "}" + u8(atts.localName(i)) + "=" + u8(atts.value(i)) + "]";
        return add(e);
    }
    bool endElement(const ZString &uri, const ZString &local, const ZString &q) override
    {
        return add("end {" + u8(uri) + "}" + u8(local) + " " + u8(q));
    }
    bool characters(const ZString &ch) override { return add("chars " + u8(ch)); }
    bool processingInstruction(const ZString &t, const ZString &d) override { return add("pi " + u8(t) + " " + u8(d)); }
    bool skippedEntity(const ZString &name) override
    {
        if (reader)
            skippedInContent = reader->skippedEntityInContent();
        return add("skipped " + u8(name));
    }
    bool fatalError(const ZXmlParseException &e) override
    {
        error = u8(e.message());
        errorLine = e.lineNumber();
        errorColumn = e.columnNumber();
        return true;
    }
    bool startDTD(const ZString &n, const ZString &p, const ZString &s) override { return add("startDTD " + u8(n) + " " + u8(p) + " " + u8(s)); }
    bool endDTD() override { return add("endDTD"); }
    bool startEntity(const ZString &n) override { return add("startEntity " + u8(n)); }
    bool endEntity(const ZString &n) override { return add("endEntity " + u8(n)); }
    bool startCDATA() override { return add("startCDATA"); }
    bool endCDATA() override { return add("endCDATA"); }
    bool comment(const ZString &c) override { return add("comment " + u8(c)); }
    bool notationDecl(const ZString &n, const ZString &p, const ZString &s) override { return add("notation " + u8(n) + " " + u8(p) + " " + u8(s)); }
    bool unparsedEntityDecl(const ZString &n, const ZString &p, const ZString &s, const ZString &no) override
    {
        return add("unparsed " + u8(n) + " " + u8(p) + " " + u8(s) + " " + u8(no));
    }
    bool attributeDecl(const ZString &e, const ZString &a, const ZString &t, const ZString &d, const ZString &v) override
    {
        return add("attdecl " + u8(e) + " " + u8(a) + "|" + u8(t) + "|" + u8(d) + "|" + u8(v));
    }
    bool internalEntityDecl(const ZString &n, const ZString &v) override { return add("entity " + u8(n) + "=" + u8(v)); }
    bool externalEntityDecl(const ZString &n, const ZString &p, const ZString &s) override { return add("extentity " + u8(n) + " " + u8(p) + " " + u8(s)); }

    void attach(ZXmlSimpleReader &r)
    {
        reader = &r;
        r.setContentHandler(this);
        r.setErrorHandler(this);
        r.setLexicalHandler(this);
        r.setDeclHandler(this);
        r.setDTDHandler(this);
    }
};

struct ParseResult {
    bool ok = false;
    std::vector<std::string> events;
    std::string error;
    int line = 0;
    int column = 0;
};

// The whole text at once, or in pieces of the given size through parseContinue.
inline ParseResult parseText(const ZString &text, int piece = 0, void (*configure)(ZXmlSimpleReader &) = nullptr)
{
    ZXmlSimpleReader reader;
    Recorder rec;
    rec.attach(reader);
    if (configure)
        configure(reader);
    ZXmlInputSource source;
    ParseResult r;
    if (piece <= 0) {
        source.setData(text);
        r.ok = reader.parse(&source, false);
    } else {
        source.setData(text.left(piece));
        r.ok = reader.parse(&source, true);
        for (int at = piece; r.ok && at < text.size(); at += piece) {
            source.setData(text.mid(at, piece));
            r.ok = reader.parseContinue();
        }
        if (r.ok)
            r.ok = reader.parseContinue();
    }
    r.events = rec.events;
    r.error = rec.error;
    r.line = rec.errorLine;
    r.column = rec.errorColumn;
    return r;
}

#endif // ZO_TESTS_XML_RECORDER_H
