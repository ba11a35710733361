#pragma once

#include "NetworkStatus.h"

// The system's network state as Qt's network information reports it.
class QtNetworkStatus final : public NetworkStatus {
public:
    bool isOnline() override;
};
