#include "LastingText.h"

#include <QHash>

#include <mutex>
#include <unordered_set>

namespace LastingText {

namespace {

struct Hash {
    std::size_t operator()(const QString& text) const { return qHash(text); }
};

}  // namespace

const QString* keep(const QString& text)
{
    static std::mutex guard;
    // Never destroyed: results may still be read while the program ends. Elements of an
    // unordered set keep their address when it grows.
    static auto* store = new std::unordered_set<QString, Hash>;
    const std::lock_guard lock(guard);
    return &*store->insert(text).first;
}

}  // namespace LastingText
