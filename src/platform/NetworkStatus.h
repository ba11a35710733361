#pragma once

// Whether the system reports a connection to a network, asked before the update host is.
class NetworkStatus {
public:
    virtual ~NetworkStatus() = default;

    // False only when the system reports that there is no connection at all. Where it cannot
    // tell, the answer is true and the request to the host decides.
    virtual bool isOnline() = 0;
};
