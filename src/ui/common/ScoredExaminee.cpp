/*
 * Copies age, sex and name from the record. Only for an examinee in a norm group does it then read
 * their answers and all item texts, stopping at the first read that fails and recording which read
 * it was and the reason.
 */
#include "ScoredExaminee.h"

#include "Scorer.h"
#include "UserDatabase.h"

StoredScoringInput StoredScoringInput::read(const UserDatabase& db, const Examinee& examinee)
{
    StoredScoringInput read;
    read.input.ageText = examinee.alter;
    read.input.sexText = examinee.geschlecht;
    read.input.fullName = examinee.fullName;
    // Outside a norm group the input holds no answers or item texts, and failure stays None.
    if (!Scorer::normGroup(examinee.alter, examinee.geschlecht))
        return read;
    // The answer rows are keyed by the examinee's code as the register holds it.
    const Result<AnswerSheet> answers = db.answers().read(examinee.code);
    if (!answers.ok()) {
        read.failure = Failure::Answers;
        read.error = answers.error();
        return read;
    }
    read.input.answers = answers.value();
    const auto texts = db.itemTexts().all();
    if (!texts.ok()) {
        read.failure = Failure::ItemTexts;
        read.error = texts.error();
        return read;
    }
    read.input.itemTexts = std::make_shared<const ItemTexts>(texts.value());
    return read;
}
