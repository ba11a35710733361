#include "QtNetworkStatus.h"

#include <QNetworkInformation>

bool QtNetworkStatus::isOnline()
{
    // Loaded on the first question, not at start-up: most sessions never ask.
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadDefaultBackend();
    const QNetworkInformation* information = QNetworkInformation::instance();
    if (!information)
        return true;
    // A local network counts as a connection: the update host may well be reached through it.
    return information->reachability() != QNetworkInformation::Reachability::Disconnected;
}
