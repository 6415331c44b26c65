#ifndef ZTESTSYSTEM_P_H
#define ZTESTSYSTEM_P_H

namespace ZTestPrivate {
// The 10 ms pause between event passes of the waits.
void pauseBetweenPasses();
}

#endif // ZTESTSYSTEM_P_H
