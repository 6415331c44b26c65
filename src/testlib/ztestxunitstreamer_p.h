#ifndef ZTESTXUNITSTREAMER_P_H
#define ZTESTXUNITSTREAMER_P_H

#include "testlib/ztest_global.h"

class ZTestElement;
class ZXunitTestLogger;

// Writes a report tree as xUnit XML through its logger.
class ZTestXunitStreamer
{
public:
    explicit ZTestXunitStreamer(ZXunitTestLogger *logger);

    // The list from its oldest node to its head: the order in which the nodes were added.
    void outputElements(const ZTestElement *element, bool isChildElement = false) const;
    void output(const ZTestElement *element) const;

private:
    ZXunitTestLogger *testLogger;
};

#endif // ZTESTXUNITSTREAMER_P_H
