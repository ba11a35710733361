#include "UpdateCheck.h"

#include "HttpClient.h"
#include "HttpTransfer.h"
#include "UpdateSettings.h"
#include "UpdateVersion.h"
#include "frmPopup.h"

namespace {

// Only the number at the start of the version file counts; a host that sends a whole page
// is not read to its end.
constexpr qsizetype kBodyLimit = 16 * 1024;

}  // namespace

UpdateCheck::UpdateCheck(std::shared_ptr<AppContext> context, QObject* parent)
    : QObject(parent), m_context(std::move(context))
{
    // The whole read, not only each silence, is bounded: a host that trickles is as good as
    // a silent one.
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(m_context->intervals.networkTimeout);
    connect(&m_deadline, &QTimer::timeout, this, [this] { end(Outcome::NoConnection); });
}

bool UpdateCheck::start()
{
    if (m_context->network && !m_context->network->isOnline())
        return false;
    m_body.clear();
    m_client = new HttpClient(m_context->intervals.networkTimeout, this);
    m_transfer = m_client->get(UpdateSettings::read().address(kVersionPath));
    connect(m_transfer, &HttpTransfer::bodyReady, this, &UpdateCheck::takeBody);
    connect(m_transfer, &HttpTransfer::finished, this, &UpdateCheck::conclude);
    m_deadline.start();
    return true;
}

void UpdateCheck::takeBody()
{
    m_body += m_transfer->read(kBodyLimit - m_body.size());
    if (m_body.size() >= kBodyLimit)
        conclude();
}

void UpdateCheck::conclude()
{
    if (!m_transfer)
        return;
    if (m_transfer->failed() || m_transfer->status() != 200) {
        // An error status is no answer, whatever page comes with it.
        end(Outcome::NoConnection);
        return;
    }
    if (m_body.size() < kBodyLimit)
        m_body += m_transfer->read(kBodyLimit - m_body.size());
    end(UpdateVersion::isNewer(QString::fromUtf8(m_body)) ? Outcome::Newer : Outcome::NotNewer);
}

void UpdateCheck::end(Outcome outcome)
{
    if (!m_transfer)
        return;
    m_deadline.stop();
    HttpTransfer* transfer = m_transfer;
    m_transfer = nullptr;
    transfer->disconnect(this);
    transfer->cancel();
    transfer->deleteLater();
    emit finished(outcome);
}

void checkForUpdateAtStart(const std::shared_ptr<AppContext>& context, QObject* owner)
{
    auto* check = new UpdateCheck(context, owner);
    QObject::connect(check, &UpdateCheck::finished, check, [check, context](UpdateCheck::Outcome outcome) {
        check->deleteLater();
        if (outcome == UpdateCheck::Outcome::Newer)
            frmPopup::showNotice(context);
    });
    if (!check->start())
        check->deleteLater();
}
