#include "RestoreStage.h"

#include "Connection.h"
#include "DurableFile.h"
#include "UserDatabase.h"
#include "UserSchema.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

namespace Texts {
const QString kMissing = QStringLiteral("فايل انتخاب شده پيدا نشد: %1");
const QString kNotAFile = QStringLiteral("مسير انتخاب شده فايل نيست: %1");
const QString kUnreadable = QStringLiteral("فايل انتخاب شده خوانده نشد: %1");
const QString kUnwritable = QStringLiteral("کپي فايل در پوشه اطلاعات برنامه نوشته نشد: %1");
const QString kShrank = QStringLiteral("فايل انتخاب شده در حين کپي کوتاه تر شد و کامل خوانده نشد.");
const QString kUnsound = QStringLiteral("فايل انتخاب شده نسخه پشتيبان سالمي از اطلاعات اين برنامه نيست.");
const QString kOldFormat = QStringLiteral("اين فايل پشتيبان نسخه قديمي برنامه (ويندوز) است و در اين نسخه "
                                         "قابل بازيابي نيست.");
const QString kUnchanged = QStringLiteral("اطلاعات فعلي برنامه تغيير نکرده است.");
const QString kNotChecked = QStringLiteral("فايل پشتيبان هنوز بررسي نشده است.");
}  // namespace Texts

// Databases of the old Windows program start with the signature of their format at byte 4.
bool hasOldFormatSignature(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(32);
    return head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB";
}

Status integrityOf(QSqlDatabase db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA integrity_check")))
        return Status::failure(query.lastError().text());
    QStringList problems;
    while (query.next()) {
        const QString line = query.value(0).toString();
        if (line != QLatin1String("ok"))
            problems << line;
    }
    if (!problems.isEmpty())
        return Status::failure(problems.mid(0, 3).join(QLatin1Char('\n')));
    return Status::success();
}

}  // namespace

Result<std::unique_ptr<RestoreStage>> RestoreStage::start(const QString& source, const QString& userDatabase,
                                                          qint64 chunkBytes)
{
    const QFileInfo info(source);
    if (!info.exists())
        return Status::failure(Texts::kMissing.arg(source));
    if (!info.isFile())
        return Status::failure(Texts::kNotAFile.arg(source));
    std::unique_ptr<RestoreStage> stage(new RestoreStage(QString(), std::max<qint64>(1, chunkBytes)));
    // The chosen file is opened first: a file that cannot be read leaves nothing behind.
    stage->m_source.setFileName(source);
    if (!stage->m_source.open(QIODevice::ReadOnly))
        return stage->fail(Fault::Copy, Texts::kUnreadable.arg(stage->m_source.errorString()));
    stage->m_expected = stage->m_source.size();
    auto claim = LockedTemporary::createBeside(userDatabase, QStringLiteral("restoring"));
    if (!claim.ok())
        return stage->fail(Fault::Copy, Texts::kUnwritable.arg(claim.error()));
    stage->m_claim = std::move(claim.value());
    stage->m_staged = stage->m_claim.path();
    stage->m_copy.setFileName(stage->m_staged);
    if (!stage->m_copy.open(QIODevice::WriteOnly | QIODevice::ExistingOnly))
        return stage->fail(Fault::Copy, Texts::kUnwritable.arg(stage->m_copy.errorString()));
    return stage;
}

RestoreStage::~RestoreStage()
{
    m_source.close();
    m_copy.close();
    if (!m_installed && !m_staged.isEmpty()) {
        QFile::remove(m_staged);
        DurableFile::removeSideFiles(m_staged);
    }
}

Result<bool> RestoreStage::step()
{
    if (!m_failure.ok())
        return m_failure;
    if (m_complete)
        return true;
    const QByteArray chunk = m_source.read(m_chunkBytes);
    if (chunk.isEmpty() && m_source.error() != QFileDevice::NoError)
        return fail(Fault::Copy, Texts::kUnreadable.arg(m_source.errorString()));
    if (!chunk.isEmpty()) {
        if (m_copy.write(chunk) != chunk.size())
            return fail(Fault::Copy, Texts::kUnwritable.arg(m_copy.errorString()));
        m_copied += chunk.size();
        return false;
    }
    // The end of the file: it must not have lost bytes since it was opened.
    if (m_copied < m_expected)
        return fail(Fault::Copy, Texts::kShrank);
    m_source.close();
    if (!m_copy.flush())
        return fail(Fault::Copy, Texts::kUnwritable.arg(m_copy.errorString()));
    m_copy.close();
    const Status synced = DurableFile::sync(m_staged);
    if (!synced.ok())
        return fail(Fault::Copy, Texts::kUnwritable.arg(synced.error()));
    m_complete = true;
    return true;
}

Status RestoreStage::check()
{
    if (!m_failure.ok())
        return m_failure;
    if (!m_complete)
        return Status::failure(Texts::kNotChecked);
    if (hasOldFormatSignature(m_staged))
        return fail(Fault::Unsound, Texts::kOldFormat + QLatin1Char('\n') + Texts::kUnchanged);
    Status sound = Status::success();
    {
        auto opened = Connection::open(m_staged, Connection::Mode::ReadOnly);
        if (!opened.ok())
            return unsound(opened.error());
        sound = integrityOf(opened.value()->db());
        if (sound.ok())
            sound = UserSchema::verify(opened.value()->db());
    }
    // A file in write-ahead mode leaves its side files behind a reader; the copy takes the
    // database's name later, and they must not linger under the temporary one.
    DurableFile::removeSideFiles(m_staged);
    if (!sound.ok())
        return unsound(sound.error());
    m_checked = true;
    return Status::success();
}

Status RestoreStage::installInto(UserDatabase& db)
{
    if (!m_checked)
        return Status::failure(Texts::kNotChecked);
    const Status replaced = db.replaceFile(m_staged, std::move(m_claim));
    if (!replaced.ok())
        return fail(Fault::Copy, replaced.error());
    m_installed = true;
    return Status::success();
}

Status RestoreStage::fail(Fault fault, const QString& error)
{
    m_fault = fault;
    m_failure = Status::failure(error);
    m_source.close();
    m_copy.close();
    return m_failure;
}

Status RestoreStage::unsound(const QString& detail)
{
    // The technical detail last, for whoever supports the clinic.
    return fail(Fault::Unsound,
                Texts::kUnsound + QLatin1Char('\n') + Texts::kUnchanged + QStringLiteral("\n\n") + detail);
}
