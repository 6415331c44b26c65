#ifndef ZXMLTESTLOGGER_P_H
#define ZXMLTESTLOGGER_P_H

#include "testlib/zabstracttestlogger_p.h"
#include "corelib/time/zelapsedtimer.h"

class ZByteArray;

// The XML report: a complete document, or the light form without declaration and root
// element. Every text is escaped into well-formed UTF-8.
class Z_TESTLIB_EXPORT ZXmlTestLogger : public ZAbstractTestLogger
{
public:
    enum XmlVariant { Complete = 0, Light = 1 };

    ZXmlTestLogger(XmlVariant variant, const char *filename);
    ~ZXmlTestLogger() override;

    void startLogging() override;
    void stopLogging() override;
    void enterTestFunction(const char *function) override;
    void leaveTestFunction() override;
    void reportIncident(IncidentType type, const char *description, const char *file = nullptr,
                        int line = 0) override;
    void addBenchmarkResult(const ZBenchmarkResult &result) override;
    void reportMessage(MessageType type, const ZString &message, const char *file = nullptr,
                       int line = 0) override;

    // Attribute values: markup characters and the hyphen become entities. A null source is
    // the empty text; beyond 2 MiB the text is cut, on a character boundary.
    static void escapeXmlText(ZTestTextBuffer &dest, const char *src);
    // CDATA content: "]]>" splits the section. Same limits.
    static void escapeCdata(ZTestTextBuffer &dest, const char *src);

    // The words of the XML and xUnit reports; "??????" for unknown values.
    static const char *incidentWord(IncidentType type);
    static const char *messageWord(MessageType type);

private:
    void writeElement(const char *element, const char *typeWord, const char *text, const char *file, int line);

    XmlVariant xmlmode;
    ZElapsedTimer functionTime;
    ZElapsedTimer totalTime;
};

#endif // ZXMLTESTLOGGER_P_H
