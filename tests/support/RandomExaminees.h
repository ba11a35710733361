#pragma once

#include <QString>

// Fills a copy of the seed user database with examinees made from a fixed seed: plain codes
// "1", "2", ...; answers mostly "1" and "2" with empty and odd ones among them ("1.0", " 1",
// "3", letters...); ages and sexes of every kind, some that stop a run; now and then an
// examinee without one of its answer rows. The same seed and count make the same file.
namespace RandomExaminees {

struct Options {
    int count = 1000;
    quint32 seed = 19;
    // Only well-formed examinees: answers "1" or "2", ages 13 to 19, boy or girl.
    bool plain = false;
};

// Writes the database to path (which must not exist yet); empty on success, else the error.
QString make(const QString& path, const Options& options);

// Many examinees quickly, made by SQLite itself (where binding each value would take
// minutes), into the user database at path, which must exist: in place of those there,
// codes "1" upward, random answers "1" and "2", ages 13 to 19, both sexes. Not repeatable.
QString makeMany(const QString& path, int count);

}  // namespace RandomExaminees
