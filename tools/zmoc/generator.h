#ifndef ZMOC_GENERATOR_H
#define ZMOC_GENERATOR_H

#include "parser.h"

#include <string>
#include <vector>

namespace zmoc {

// The source file for one header: for each marked class or namespace its string and
// integer tables (revision 7), its record, its dispatch function and, for classes derived
// from ZObject, the virtual members and signal bodies. includeName is what the file
// includes to see the declarations.
std::string generate(const std::vector<ClassDef> &classes, const std::string &includeName);

} // namespace zmoc

#endif // ZMOC_GENERATOR_H
