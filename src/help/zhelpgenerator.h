#ifndef ZHELPGENERATOR_H
#define ZHELPGENERATOR_H

#include "corelib/kernel/zobject.h"
#include "help/zhelpglobal.h"

class ZHelpDataInterface;
class ZHelpGeneratorPrivate;

// Writes a documentation set into a compressed help file, and checks the links between its
// HTML files. Runs on the caller's thread; one generation at a time per process.
class Z_HELP_EXPORT ZHelpGenerator : public ZObject
{
    Z_OBJECT

public:
    explicit ZHelpGenerator(ZObject *parent = nullptr);
    ~ZHelpGenerator() override;

    bool generate(ZHelpDataInterface *helpData, const ZString &outputFileName);
    bool checkLinks(const ZHelpDataInterface &helpData);
    ZString error() const;

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

Z_SIGNALS:
    void statusChanged(const ZString &msg);
    void progressChanged(double progress);
    void warning(const ZString &msg);

private:
    friend class ZHelpGeneratorPrivate;
    ZHelpGeneratorPrivate *d;
    Z_DISABLE_COPY(ZHelpGenerator)
};

#endif // ZHELPGENERATOR_H
