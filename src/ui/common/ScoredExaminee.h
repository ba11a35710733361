#pragma once

#include "Examinee.h"
#include "ScoreRun.h"
#include "ScoringInput.h"

#include <QString>

class UserDatabase;

// One examinee as a completed run left them: the register's record, what the run was given
// and what it gave. The results window makes it; the profile window and its outputs take it.
struct ScoredExaminee {
    Examinee examinee;
    ScoringInput input;
    ScoreRun run;
};

// What a run of a stored examinee is given, read from the database as it stands now.
struct StoredScoringInput {
    enum class Failure { None, Answers, ItemTexts };

    ScoringInput input;
    Failure failure = Failure::None;
    QString error;  // the database's reason, when something could not be read

    // Age, sex and name from the record. An examinee in a norm group also gets their answers
    // (missing rows read as no answers) and the item texts as stored now, which the noteworthy
    // responses list; for the others the run stops before it would read them. Reads only.
    static StoredScoringInput read(const UserDatabase& db, const Examinee& examinee);
};
