// Restores a user database the way the backup window does, slowly, saying on its standard
// output which part it has reached, so that a test can kill it anywhere on the way.
//
//   torv_restore_child <Torv.mdb> <chosen file> <backup folder> <chunk bytes> <pages per step> <pause µs>

#include "BackupCopy.h"
#include "RestoreStage.h"
#include "UserDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <cstdio>

namespace {

void reached(const char* part)
{
    std::printf("%s\n", part);
    std::fflush(stdout);
}

template <class Copy>
bool runSlowly(Copy& copy, unsigned long pause)
{
    for (;;) {
        const auto stepped = copy.step();
        if (!stepped.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(stepped.error()));
            return false;
        }
        if (stepped.value())
            return true;
        QThread::usleep(pause);
    }
}

int failed(const Status& status)
{
    std::fprintf(stderr, "%s\n", qPrintable(status.error()));
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7)
        return 2;
    const unsigned long pause = args.at(6).toULong();
    auto db = UserDatabase::open(args.at(1));
    if (!db.ok())
        return failed(db.status());

    auto stage = RestoreStage::start(args.at(2), args.at(1), args.at(4).toLongLong());
    if (!stage.ok())
        return failed(stage.status());
    reached("staging");
    if (!runSlowly(*stage.value(), pause))
        return 1;
    reached("checking");
    const Status sound = stage.value()->rebuild();
    if (!sound.ok())
        return failed(sound);

    auto safety = BackupCopy::start(*db.value(), QDir(args.at(3)).filePath(QStringLiteral("safety.Torv")),
                                    args.at(5).toInt());
    if (!safety.ok())
        return failed(safety.status());
    reached("safety");
    if (!runSlowly(*safety.value(), pause))
        return 1;
    reached("installing");
    const Status installed = stage.value()->installInto(*db.value());
    if (!installed.ok())
        return failed(installed);
    reached("installed");
    return 0;
}
