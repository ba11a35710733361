#pragma once

#include <QString>

#include <functional>

// Free room on the volumes that hold the program's folders, asked before work that writes
// large files, so that it is refused up front instead of failing half way.
namespace DiskRoom {

struct Volume {
    QString id;        // the same text for two folders on one volume; empty when unknown
    qint64 free = -1;  // bytes the program may still write there; -1 when unknown
};

// The volume of a folder, which need not exist yet: then that of its nearest existing parent.
using VolumeOf = std::function<Volume(const QString& folder)>;
Volume volumeOf(const QString& folder);

// Whether a system error number means that a write found no room: a full disk, a used-up
// quota, or a file grown past the size allowed.
bool isFull(int error);

}  // namespace DiskRoom
