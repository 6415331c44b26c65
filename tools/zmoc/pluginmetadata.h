#ifndef ZMOC_PLUGINMETADATA_H
#define ZMOC_PLUGINMETADATA_H

// The plug-in half of the generator: the metadata block (marker, then the binary JSON
// document of the plug-in's description) and the two functions a plug-in file exports.
// zmoc does not link the core library, so it reads JSON and writes binary JSON itself.

#include "parser.h"

#include <string>

namespace zmoc {

struct PluginOptions
{
    std::string headerDir;       // a relative metadata file is found beside the header
    unsigned version = 0x050302; // the framework the plug-in is built against
    bool debug = true;           // the build kind of the core library it is built against
};

// The binary JSON block (header "zbjs", version 1, root record) of a JSON text holding
// one object or array. Throws std::runtime_error with a message on malformed text.
std::string jsonTextToBinary(const std::string &text);

// The metadata block and exports for the one class that declares Z_PLUGIN_METADATA;
// empty when none does. Throws Error.
std::string generatePluginCode(const std::vector<ClassDef> &classes, const PluginOptions &options);

} // namespace zmoc

#endif // ZMOC_PLUGINMETADATA_H
