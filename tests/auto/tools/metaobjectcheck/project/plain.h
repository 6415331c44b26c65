#pragma once
// Mentions the markers without marking a class: Z_OBJECT in a comment,
/* Z_GADGET in a block comment,
 * Z_NAMESPACE inside it, */
#define Z_OBJECT_LIKE(x) x
#define WRAPPED \
    Z_OBJECT \
    int unused;
inline const char *hint() { return "add Z_OBJECT to the class"; }
struct ZOBJECT_HOLDER { int Z_OBJECTS = 0; };
