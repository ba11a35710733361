#pragma once

#include "AppContext.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <memory>

class HttpClient;
class HttpTransfer;

// One look at the update host's version file, without holding up the user interface. The
// start-up check and the update window both use it; each makes its own and drops it once it
// has its answer. Deleting it midway ends the request quietly.
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Newer,         // the host has published a version newer than this one
        NotNewer,      // it has not, or its version file does not begin with a number
        NoConnection,  // no answer: no connection, the host silent or unreachable, an error status
    };

    // The path of the version file on the update host.
    static inline const QString kVersionPath = QStringLiteral("/Soft/torv/LastVersion.txt");

    explicit UpdateCheck(std::shared_ptr<AppContext> context, QObject* parent = nullptr);

    // Asks the update host. False, with nothing asked, when the system reports no connection;
    // otherwise finished follows once, later, never from inside this call.
    bool start();

Q_SIGNALS:
    void finished(UpdateCheck::Outcome outcome);

private:
    void takeBody();
    void conclude();
    void end(Outcome outcome);

    std::shared_ptr<AppContext> m_context;
    HttpClient* m_client = nullptr;
    HttpTransfer* m_transfer = nullptr;
    QByteArray m_body;
    QTimer m_deadline;
};

// The check run a while after each load of the main window: a newer version raises the
// update notice; anything else shows nothing. The check goes with owner, should owner go first.
void checkForUpdateAtStart(const std::shared_ptr<AppContext>& context, QObject* owner);
