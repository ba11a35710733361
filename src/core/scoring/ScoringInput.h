#pragma once

#include "ItemTexts.h"

#include <QString>

#include <array>
#include <memory>

// What a scoring run reads besides the answers: the examinee's stored texts as they are,
// unconverted, and the item texts of the user database.
struct ExamineeFacts {
    QString ageText;                   // Alter
    QString sexText;                   // Geschlecht: "پسر" or "دختر"
    QString fullName;                  // FullName: title of the warnings, start of the identity line
    // QUS: the texts the noteworthy responses list. The same for every examinee of a database,
    // so shared; none reads as a table without rows. A run keeps them to write its list when
    // asked, so they are never changed once given: edited texts are a new set.
    std::shared_ptr<const ItemTexts> itemTexts;
};

// The same with the answers as stored texts, for a caller that has them so; the scorer turns
// them into masks (AnswerMasks) first.
struct ScoringInput : ExamineeFacts {
    std::array<QString, 160> answers;  // index 0 for item 1; "1", "2", or empty for no answer
};
