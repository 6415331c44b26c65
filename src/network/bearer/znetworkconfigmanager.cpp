#include "network/bearer/znetworkconfigmanager.h"
#include "network/bearer/znetworkconfigmanager_p.h"

ZNetworkConfigurationManager::ZNetworkConfigurationManager(ZObject *parent) : ZObject(parent)
{
    ZNetworkConfigurationManagerPrivate *priv = zNetworkConfigurationManagerPrivate();
    if (!priv)
        return;
    connect(priv, SIGNAL(configurationAdded(ZNetworkConfiguration)),
            this, SIGNAL(configurationAdded(ZNetworkConfiguration)));
    connect(priv, SIGNAL(configurationRemoved(ZNetworkConfiguration)),
            this, SIGNAL(configurationRemoved(ZNetworkConfiguration)));
    connect(priv, SIGNAL(configurationChanged(ZNetworkConfiguration)),
            this, SIGNAL(configurationChanged(ZNetworkConfiguration)));
    connect(priv, SIGNAL(onlineStateChanged(bool)), this, SIGNAL(onlineStateChanged(bool)));
    connect(priv, SIGNAL(configurationUpdateComplete()), this, SIGNAL(updateCompleted()));
    priv->enablePolling();
    pollingOn = priv;
}

ZNetworkConfigurationManager::~ZNetworkConfigurationManager()
{
    ZNetworkConfigurationManagerPrivate *priv = zNetworkConfigurationManagerPrivate();
    if (priv && priv == pollingOn)
        priv->disablePolling();
}

ZNetworkConfiguration ZNetworkConfigurationManager::defaultConfiguration() const
{
    ZNetworkConfigurationManagerPrivate *priv = zNetworkConfigurationManagerPrivate();
    return priv ? priv->defaultConfiguration() : ZNetworkConfiguration();
}

ZList<ZNetworkConfiguration> ZNetworkConfigurationManager::allConfigurations(ZNetworkConfiguration::StateFlags filter) const
{
    ZNetworkConfigurationManagerPrivate *priv = zNetworkConfigurationManagerPrivate();
    return priv ? priv->allConfigurations(filter) : ZList<ZNetworkConfiguration>();
}

ZNetworkConfiguration ZNetworkConfigurationManager::configurationFromIdentifier(const ZString &identifier) const
{
    ZNetworkConfigurationManagerPrivate *priv = zNetworkConfigurationManagerPrivate();
    return priv ? priv->configurationFromIdentifier(identifier) : ZNetworkConfiguration();
}

bool ZNetworkConfigurationManager::isOnline() const
{
    ZNetworkConfigurationManagerPrivate *priv = zNetworkConfigurationManagerPrivate();
    return priv && priv->isOnline();
}

ZNetworkConfigurationManager::Capabilities ZNetworkConfigurationManager::capabilities() const
{
    ZNetworkConfigurationManagerPrivate *priv = zNetworkConfigurationManagerPrivate();
    return priv ? priv->capabilities() : Capabilities();
}

void ZNetworkConfigurationManager::updateConfigurations()
{
    if (ZNetworkConfigurationManagerPrivate *priv = zNetworkConfigurationManagerPrivate())
        priv->performAsyncConfigurationUpdate();
}
