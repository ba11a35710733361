// Copies the way the backup window does, slowly, so that a test can kill it mid-copy or
// find its files in use:
//
//   torv_copy_child backup <Torv.mdb> <target>        says "copying" once the copy has begun
//   torv_copy_child restore <Torv.mdb> <chosen file>  the same for a restore's copy
//   torv_copy_child hold <Torv.mdb> <target> <chosen file>
//       begins both copies, says "holding" and keeps them until its standard input closes

#include "BackupCopy.h"
#include "RestoreStage.h"
#include "UserDatabase.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

namespace {

void say(const char* word)
{
    std::printf("%s\n", word);
    std::fflush(stdout);
}

int failed(const QString& error)
{
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
}

// Steps the copy until it ends or the process is killed; says "copying" after the first step.
template <class Copy>
int copySlowly(Copy& copy)
{
    for (bool first = true;; first = false) {
        const auto stepped = copy.step();
        if (!stepped.ok())
            return failed(stepped.error());
        if (stepped.value())
            return 0;
        if (first)
            say("copying");
        QThread::msleep(20);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    const QString& mode = args.at(1);
    auto db = UserDatabase::open(args.at(2));
    if (!db.ok())
        return failed(db.error());
    if (mode == QLatin1String("backup")) {
        auto copy = BackupCopy::start(*db.value(), args.at(3), 1);
        return copy.ok() ? copySlowly(*copy.value()) : failed(copy.error());
    }
    if (mode == QLatin1String("restore")) {
        auto stage = RestoreStage::start(args.at(3), args.at(2), 4096);
        return stage.ok() ? copySlowly(*stage.value()) : failed(stage.error());
    }
    if (mode == QLatin1String("hold") && args.size() == 5) {
        auto copy = BackupCopy::start(*db.value(), args.at(3), 1);
        auto stage = RestoreStage::start(args.at(4), args.at(2), 4096);
        if (!copy.ok() || !stage.ok())
            return failed(copy.ok() ? stage.error() : copy.error());
        if (!copy.value()->step().ok() || !stage.value()->step().ok())
            return failed(QStringLiteral("the first step failed"));
        say("holding");
        while (std::fgetc(stdin) != EOF) {
        }
        return 0;
    }
    return 2;
}
