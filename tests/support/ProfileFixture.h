#pragma once

// The program with two examinees in its register, and the way a user gets to the
// interpretation profile of one of them: the results window, a pick, the run, "پروفايل".

#include "FrmProfile2.h"
#include "FrmResaltat.h"
#include "ListGrid.h"
#include "Scorer.h"
#include "ScoringTexts.h"
#include "ShellFixture.h"
#include "TestEnv.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <optional>

namespace ProfileFixture {

// A fixed mix of answers whose run gives distinct values in the rows the tests look at.
inline AnswerSheet answers(int seed)
{
    AnswerSheet sheet;
    for (int item = 1; item <= 160; ++item)
        sheet[item - 1] = ((item * 7 + seed) % 5 < 2) ? QStringLiteral("1") : QStringLiteral("2");
    return sheet;
}

struct Person {
    QString code;
    QString name;
    int seed = 0;
};

inline const Person kFirst{QStringLiteral("1"), QStringLiteral("علي رضايي"), 1};
inline const Person kSecond{QStringLiteral("2"), QStringLiteral("مريم احمدي"), 0};

inline ScoreRun expectedRun(const Person& p)
{
    ScoringInput input;
    input.answers = answers(p.seed);
    input.ageText = QStringLiteral("15");
    input.sexText = ScoringTexts::kBoy;
    input.fullName = p.name;
    return Scorer(TestEnv::installedTables()).score(input);
}

// The program with its main window, examinees in the register, and the way to the profile.
struct Program {
    ShellFixture f;

    Program()
    {
        for (const Person& p : {kFirst, kSecond}) {
            Examinee e;
            e.code = p.code;
            e.fullName = p.name;
            e.alter = QStringLiteral("15");
            e.geschlecht = ScoringTexts::kBoy;
            e.datum1 = QStringLiteral("1402/08/17");
            if (!f.env->db().examinees().add(e).ok() || !f.env->db().answers().write(p.code, answers(p.seed)).ok())
                qFatal("cannot add an examinee");
        }
    }

    FakeDialogs& dialogs() const { return *f.env->dialogs; }
    UserDatabase& db() const { return f.env->db(); }

    // Opens the results window from the toolbar and scores the examinee; the window is left
    // open with its run, or null when the run did not finish.
    FrmResaltat* score(const Person& p)
    {
        f.click(f.main.get(), QStringLiteral("PushButtonResaltat"));
        FrmResaltat* results = f.windows().find<FrmResaltat>(QStringLiteral("FrmResaltat"));
        if (!results)
            return nullptr;
        const ListGrid grid(results);
        auto* profile = results->findChild<QPushButton*>(QStringLiteral("PushButtonProfile"));
        for (int row = 0; row < grid.rowCount(); ++row) {
            if (grid.text(row, 0) == p.name)
                grid.setCurrentCell(row, 0);
        }
        if (!QTest::qWaitFor([&] { return profile->isEnabled(); }, 3000))
            return nullptr;
        return results;
    }

    // Scores the examinee and presses "پروفايل".
    FrmProfile2* handOff(const Person& p)
    {
        QPointer<FrmResaltat> results = score(p);
        if (!results)
            return nullptr;
        results->findChild<QPushButton*>(QStringLiteral("PushButtonProfile"))->click();
        // The results window is gone once the events have run, as for a user.
        if (!QTest::qWaitFor([&] { return results.isNull(); }, 3000))
            return nullptr;
        dialogs().shown.clear();
        return f.windows().find<FrmProfile2>(FrmProfile2::kName);
    }

    QString storedTaf(const QString& code) const
    {
        const auto found = db().examinees().findByCode(code);
        return found.ok() && found.value() ? found.value()->taf : QStringLiteral("<none>");
    }
};

inline QPushButton* button(QWidget* window, int index)
{
    return window->findChild<QPushButton*>(QStringLiteral("PButton1(%1)").arg(index));
}

inline QPlainTextEdit* editor(QWidget* window)
{
    return window->findChild<QPlainTextEdit*>(QStringLiteral("FlatEdit1"));
}

// The five bottom buttons; true when all are shown, false when all are hidden.
inline std::optional<bool> bottomButtonsShown(QWidget* window)
{
    int shown = 0;
    for (int index : {0, 1, 2, 3, 8})
        shown += button(window, index)->isVisibleTo(window) ? 1 : 0;
    if (shown == 5)
        return true;
    if (shown == 0)
        return false;
    return std::nullopt;
}

}  // namespace ProfileFixture
