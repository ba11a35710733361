#pragma once

#include <QString>
#include <QStringView>

// What the keyboard answer sheet shows for a stored answer, and what it stores for a typed
// one. The user types "1" (true), "2" (false) or "0" (no answer); only "1" and "2" are kept.
namespace AnswerEntry {

// Typed box text to stored answer: "1" and "2" as they are, anything else no answer.
QString storedFromEntry(QStringView entry);

// Stored answer to box text: a numeric value of 1 or 2 shows as "1" or "2"; every other
// value (empty, 0, a stray import value) shows as an empty box.
QString entryFromStored(QStringView stored);

}  // namespace AnswerEntry
