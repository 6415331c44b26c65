#include "sql/kernel/zsqldriverplugin.h"

ZSqlDriverPlugin::ZSqlDriverPlugin(ZObject *parent) : ZObject(parent) {}
ZSqlDriverPlugin::~ZSqlDriverPlugin() = default;
