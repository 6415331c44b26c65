#ifndef ZP_PLATFORMGLOBAL_H
#define ZP_PLATFORMGLOBAL_H

// The stand-in is a static library linked into Zo5Core only; its entry points are
// exported from Zo5Core so that other libraries and tests share the one copy (and
// the one set of test hooks).
#define ZP_EXPORT __attribute__((visibility("default")))

#endif
