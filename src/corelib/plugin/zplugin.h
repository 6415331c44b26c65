#ifndef ZPLUGIN_H
#define ZPLUGIN_H

// Plug-in classes declare Z_PLUGIN_METADATA(IID "interface" FILE "metadata.json") beside
// Z_OBJECT. The meta-object generator then writes the metadata block into the file's
// ".zometad" section and exports zo_plugin_query_metadata and zo_plugin_instance.

#include "corelib/kernel/zobject.h"
#include "corelib/plugin/zpluginloader.h"

#define Z_PLUGIN_METADATA(x)

#endif // ZPLUGIN_H
