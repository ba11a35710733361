#pragma once

#include <QString>

// Texts that live as long as the program: a score cell may point at one instead of holding
// a copy, so a run sets a looked-up value without counting references, and the result stays
// good after the tables and the scorer are gone. The store only grows, by the few distinct
// texts of the loaded tables.
namespace LastingText {

const QString* keep(const QString& text);

}  // namespace LastingText
