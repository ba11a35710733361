#pragma once

#include "NetworkStatus.h"

// The system's network state as a test sets it; online unless told otherwise, so that no
// test depends on the machine it runs on.
class FakeNetworkStatus final : public NetworkStatus {
public:
    bool online = true;
    int asked = 0;

    bool isOnline() override
    {
        ++asked;
        return online;
    }
};
