#include "testlib/zxmltestlogger_p.h"

#include "testlib/zbenchmark_p.h"
#include "testlib/ztestresult_p.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <cstring>

// Escaping, for both routines:
// 1. The routine gets a capacity n and returns the length written, or a value >= n when the
//    text did not fit; the caller then doubles the buffer, up to 2 MiB, and runs it again.
// 2. A replacement (entity, split CDATA marker, UTF-8 sequence) is written whole or not at
//    all, so a text cut at the limit ends on a character boundary.
// 3. The documents declare UTF-8: a byte that does not start a well-formed sequence, and the
//    non-characters U+FFFE and U+FFFF, are written as U+FFFD.

namespace {

const int maxEscapedCapacity = 2 * 1024 * 1024;
const char replacementChar[] = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at s that XML allows, or 0.
int utf8SequenceLength(const unsigned char *s)
{
    const unsigned char c = s[0];
    auto cont = [](unsigned char b) { return b >= 0x80 && b <= 0xBF; };
    if (c >= 0xC2 && c <= 0xDF)
        return cont(s[1]) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = c == 0xED ? 0x9F : 0xBF; // no surrogates
        if (!(s[1] >= lo && s[1] <= hi) || !cont(s[2]))
            return 0;
        if (c == 0xEF && s[1] == 0xBF && (s[2] == 0xBE || s[2] == 0xBF))
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned char lo = c == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = c == 0xF4 ? 0x8F : 0xBF;
        if (!(s[1] >= lo && s[1] <= hi) || !cont(s[2]) || !cont(s[3]))
            return 0;
        return 4;
    }
    return 0;
}

// The next piece of output for the source at *src: either the byte itself (returns null and
// sets *len to 1), or a replacement text; *consumed is the number of source bytes it stands for.
const char *replacementFor(const unsigned char *s, int *len, int *consumed, bool cdata)
{
    *consumed = 1;
    const unsigned char c = *s;
    if (c < 0x80) {
        if (cdata) {
            if (c == ']' && s[1] == ']' && s[2] == '>') {
                *consumed = 3;
                *len = 15;
                return "]]]><![CDATA[]>";
            }
        } else {
            const char *entity = nullptr;
            switch (c) {
            case '>': entity = "&gt;"; break;
            case '<': entity = "&lt;"; break;
            case '\'': entity = "&apos;"; break;
            case '"': entity = "&quot;"; break;
            case '&': entity = "&amp;"; break;
            case '-': entity = "&#x002D;"; break;
            default: break;
            }
            if (entity) {
                *len = int(std::strlen(entity));
                return entity;
            }
        }
        *len = 1;
        return nullptr;
    }
    const int n = utf8SequenceLength(s);
    if (n) {
        *consumed = n;
        *len = n;
        return reinterpret_cast<const char *>(s);
    }
    *len = 3;
    return replacementChar;
}

int escapeInto(char *dest, const char *source, int n, bool cdata)
{
    if (n <= 1) {
        if (n == 1)
            dest[0] = '\0';
        return n;
    }
    const unsigned char *s = reinterpret_cast<const unsigned char *>(source);
    int i = 0;
    while (*s) {
        int len, consumed;
        const char *rep = replacementFor(s, &len, &consumed, cdata);
        if (len == 1 && !rep) {
            if (i + 1 >= n) {
                dest[i] = '\0';
                return n;
            }
            dest[i++] = char(*s);
        } else {
            if (i + len + 1 >= n) {
                dest[i] = '\0';
                return i + len + 1;
            }
            std::memcpy(dest + i, rep, size_t(len));
            i += len;
        }
        s += consumed;
    }
    dest[i] = '\0';
    return i;
}

void escapeWithGrowth(ZTestTextBuffer &dest, const char *src, bool cdata)
{
    if (!src) {
        dest.data()[0] = '\0';
        return;
    }
    for (;;) {
        const int n = dest.capacity();
        const int res = escapeInto(dest.data(), src, n, cdata);
        dest.data()[n - 1] = '\0';
        if (res < n)
            return;
        const int grown = n * 2;
        if (grown > maxEscapedCapacity || !dest.resize(grown))
            return;
    }
}

double msecs(const ZElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1000000.0;
}

} // namespace

void ZXmlTestLogger::escapeXmlText(ZTestTextBuffer &dest, const char *src)
{
    escapeWithGrowth(dest, src, false);
}

void ZXmlTestLogger::escapeCdata(ZTestTextBuffer &dest, const char *src)
{
    escapeWithGrowth(dest, src, true);
}

const char *ZXmlTestLogger::incidentWord(IncidentType type)
{
    switch (type) {
    case ZAbstractTestLogger::Pass: return "pass";
    case ZAbstractTestLogger::XFail: return "xfail";
    case ZAbstractTestLogger::Fail: return "fail";
    case ZAbstractTestLogger::XPass: return "xpass";
    }
    return "??????";
}

const char *ZXmlTestLogger::messageWord(MessageType type)
{
    switch (type) {
    case ZAbstractTestLogger::Warn: return "warn";
    case ZAbstractTestLogger::WarningMessage: return "zwarn";
    case ZAbstractTestLogger::DebugMessage: return "zdebug";
    case ZAbstractTestLogger::SystemMessage: return "system";
    case ZAbstractTestLogger::FatalMessage: return "zfatal";
    case ZAbstractTestLogger::Skip: return "skip";
    case ZAbstractTestLogger::Info: return "info";
    }
    return "??????";
}

ZXmlTestLogger::ZXmlTestLogger(XmlVariant variant, const char *filename)
    : ZAbstractTestLogger(filename), xmlmode(variant)
{
}

ZXmlTestLogger::~ZXmlTestLogger() = default;

void ZXmlTestLogger::startLogging()
{
    ZAbstractTestLogger::startLogging();
    ZTestTextBuffer buf;
    if (xmlmode == Complete) {
        ZTestTextBuffer name;
        escapeXmlText(name, ZTestResult::currentTestObjectName());
        ZTest::formatInto(buf, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TestCase name=\"%s\">\n",
                          name.constData());
        writeText(buf.constData());
    }
    ZTestTextBuffer version;
    escapeXmlText(version, zVersion());
    ZTest::formatInto(buf,
                      "<Environment>\n    <ZoVersion>%s</ZoVersion>\n    <ZTestVersion>5.3.2</ZTestVersion>\n"
                      "</Environment>\n",
                      version.constData());
    writeText(buf.constData());
    totalTime.start();
}

void ZXmlTestLogger::stopLogging()
{
    ZTestTextBuffer buf;
    ZTest::formatInto(buf, "<Duration msecs=\"%f\"/>\n", msecs(totalTime));
    writeText(buf.constData());
    if (xmlmode == Complete)
        writeText("</TestCase>\n");
    ZAbstractTestLogger::stopLogging();
}

void ZXmlTestLogger::enterTestFunction(const char *function)
{
    ZTestTextBuffer name;
    escapeXmlText(name, function);
    ZTestTextBuffer buf;
    ZTest::formatInto(buf, "<TestFunction name=\"%s\">\n", name.constData());
    writeText(buf.constData());
    functionTime.start();
}

void ZXmlTestLogger::leaveTestFunction()
{
    ZTestTextBuffer buf;
    ZTest::formatInto(buf, "    <Duration msecs=\"%f\"/>\n</TestFunction>\n", msecs(functionTime));
    writeText(buf.constData());
}

// Built by appending rather than one bounded format, so that an escaped text near the 2 MiB
// limit never cuts the closing markup.
void ZXmlTestLogger::writeElement(const char *element, const char *typeWord, const char *text, const char *file,
                                  int line)
{
    const char *tag = ZTestResult::currentDataTag();
    const char *gtag = ZTestResult::currentGlobalDataTag();
    const char *separator = (tag && gtag) ? ":" : "";
    const bool noTag = ZTest::isEmptyText(tag) && ZTest::isEmptyText(gtag);
    const bool noText = ZTest::isEmptyText(text);

    ZTestTextBuffer fileText;
    escapeXmlText(fileText, file ? file : "");
    ZTestTextBuffer head;
    ZTest::formatInto(head, "<%s type=\"%s\" file=\"%s\" line=\"%d\"", element, typeWord, fileText.constData(),
                      line);
    ZByteArray out(head.constData());
    if (noText && noTag) {
        out += " />\n";
        writeText(out.constData());
        return;
    }
    out += ">\n";
    ZTestTextBuffer cdataTag, cdataGtag;
    if (!noTag) {
        escapeCdata(cdataGtag, gtag);
        escapeCdata(cdataTag, tag);
        out += "    <DataTag><![CDATA[";
        out += cdataGtag.constData();
        out += separator;
        out += cdataTag.constData();
        out += "]]></DataTag>\n";
    }
    if (!noText) {
        ZTestTextBuffer cdataText;
        escapeCdata(cdataText, text);
        out += "    <Description><![CDATA[";
        if (noTag)
            out += separator; // the one-section form keeps the tags' place, empty as they are
        out += cdataText.constData();
        out += "]]></Description>\n";
    }
    out += "</";
    out += element;
    out += ">\n";
    writeText(out.constData());
}

void ZXmlTestLogger::reportIncident(IncidentType type, const char *description, const char *file, int line)
{
    writeElement("Incident", incidentWord(type), description, file, line);
}

void ZXmlTestLogger::reportMessage(MessageType type, const ZString &message, const char *file, int line)
{
    const ZByteArray text = message.toUtf8();
    writeElement("Message", messageWord(type), text.constData(), file, line);
}

void ZXmlTestLogger::addBenchmarkResult(const ZBenchmarkResult &result)
{
    ZTestTextBuffer metric, tag;
    escapeXmlText(metric, ZTest::metricName(result.metric));
    escapeXmlText(tag, result.context.dataTag.toUtf8().constData());
    const ZByteArray value = ZByteArray::number(result.value / double(result.iterations), 'g', 6);
    ZTestTextBuffer buf;
    ZTest::formatInto(buf, "<BenchmarkResult metric=\"%s\" tag=\"%s\" value=\"%s\" iterations=\"%d\" />\n",
                      metric.constData(), tag.constData(), value.constData(), result.iterations);
    writeText(buf.constData());
}
