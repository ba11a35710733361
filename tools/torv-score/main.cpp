// torv-score: scores every examinee of a user database against a reference database.
//
//   torv-score USER_DB REFERENCE_DB              one line per examinee, oldest first: the code,
//                                                then the 280 score cells, tab-separated
//   torv-score --repeat N USER_DB REFERENCE_DB   scores them N times, prints examinees per second
//   torv-score --facets USER_DB REFERENCE_DB     each line goes on, after the cells, with the 36
//                                                facet raw scores, the 36 facet base rates, the
//                                                facet text and the noteworthy responses (74
//                                                fields, item texts from USER_DB); a run that did
//                                                not reach the facet step, or whose step failed,
//                                                leaves them empty, and a failure is told on
//                                                standard error
//   torv-score --profile USER_DB REFERENCE_DB    each line goes on (after the facet fields, when
//                                                both are asked for) with the personality code
//                                                line and the interpretation text of the run; a
//                                                run that did not complete has both fields empty
//
// In every field, the code included, CR, LF, tab and backslash are written \r, \n, \t and
// \\, so a line is always one examinee.
//
// Both files are opened read only. The answers are read once, before scoring, so the figure
// of --repeat is the scoring alone.

#include "Connection.h"
#include "ExamineeRepository.h"
#include "FacetKey.h"
#include "InterpretationText.h"
#include "ItemTextRepository.h"
#include "PersonalityCode.h"
#include "ReferenceDatabase.h"
#include "Scorer.h"
#include "Sql.h"
#include "UserSchema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Options {
    int repeat = 0;
    bool facets = false;
    bool profile = false;
    QString userDb;
    QString referenceDb;
};

bool parse(const QStringList& args, Options& options)
{
    QStringList files;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--repeat") && i + 1 < args.size()) {
            bool ok = false;
            options.repeat = args[++i].toInt(&ok);
            if (!ok || options.repeat < 1)
                return false;
        } else if (args[i] == QLatin1String("--facets")) {
            options.facets = true;
        } else if (args[i] == QLatin1String("--profile")) {
            options.profile = true;
        } else {
            files << args[i];
        }
    }
    if (files.size() != 2)
        return false;
    options.userDb = files[0];
    options.referenceDb = files[1];
    return true;
}

// Every examinee's answers from both answer tables at once, into the input of the examinee
// whose code the row holds; a missing row leaves no answers.
Status readAllAnswers(QSqlDatabase db, const QHash<QString, int>& indexOfCode, std::vector<ScoringInput>& inputs)
{
    for (const QString& table : {UserSchema::kAnswer, UserSchema::kAnswer2}) {
        const int first = table == UserSchema::kAnswer ? 1 : UserSchema::kFirstAnswer2Item;
        const int last = table == UserSchema::kAnswer ? UserSchema::kFirstAnswer2Item - 1 : UserSchema::kItemCount;
        QStringList columns{Sql::ident(QStringLiteral("Code"))};
        for (int item = first; item <= last; ++item)
            columns << Sql::ident(QString::number(item));
        QSqlQuery query(db);
        query.setForwardOnly(true);
        const Status status = Sql::exec(
            query, QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), Sql::ident(table)));
        if (!status.ok())
            return status;
        while (query.next()) {
            const int index = indexOfCode.value(query.value(0).toString(), -1);
            if (index < 0)
                continue;
            auto& answers = inputs[index].answers;
            for (int item = first; item <= last; ++item)
                answers[item - 1] = query.value(item - first + 1).toString();
        }
    }
    return Status::success();
}

// Appends a text to an output line as one tab-separated field: whatever it holds, CR, LF,
// tab and backslash are escaped, so it cannot end the field or the line.
void appendField(QString& line, const QString& text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\r': line += QLatin1String("\\r"); break;
        case '\n': line += QLatin1String("\\n"); break;
        case '\t': line += QLatin1String("\\t"); break;
        case '\\': line += QLatin1String("\\\\"); break;
        default: line += c;
        }
    }
}

// The 74 facet fields, each after a tab; empty unless the step completed, and a failure told
// on standard error.
void appendFacets(QString& line, const FacetResults& facets, const QString& code)
{
    if (facets.state == FacetResults::State::Incomplete)
        std::fprintf(stderr, "torv-score: %s: %s\n", qUtf8Printable(code), qUtf8Printable(facets.problem));
    if (!facets.complete()) {
        line += QString(2 * FacetKey::kFacetCount + 2, QLatin1Char('\t'));
        return;
    }
    for (int raw : facets.raw)
        line += QLatin1Char('\t') + QString::number(raw);
    for (const QString& rate : facets.baseRate) {
        line += QLatin1Char('\t');
        appendField(line, rate);
    }
    line += QLatin1Char('\t');
    appendField(line, facets.facetText);
    line += QLatin1Char('\t');
    appendField(line, facets.noteworthyText);
}

// The personality code line and the interpretation text of a completed run, as the profile
// shows and builds them; two empty fields for a run that stopped.
QString profileFields(const ScoreRun& run, const ReferenceTables& tables, const QString& code)
{
    if (!run.completed())
        return QStringLiteral("\t\t");
    std::array<QString, 27> rates;
    for (int row = 0; row < ScoreCells::kScaleCount; ++row)
        rates[row] = run.cell(ScoreCells::finalBR(row));
    const auto built = InterpretationText::build(rates, run.cell(ScoreCells::kUnansweredCount), tables);
    if (!built.problem.isEmpty())
        std::fprintf(stderr, "torv-score: %s: %s\n", qUtf8Printable(code), qUtf8Printable(built.problem));
    QString fields(QLatin1Char('\t'));
    appendField(fields, PersonalityCode::line(rates, tables.rankings));
    fields += QLatin1Char('\t');
    appendField(fields, built.text);
    return fields;
}

int fail(const QString& text)
{
    std::fprintf(stderr, "torv-score: %s\n", qUtf8Printable(text));
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(app.arguments(), options)) {
        std::fprintf(stderr, "usage: torv-score [--repeat N] [--facets] [--profile] USER_DB REFERENCE_DB\n");
        return 2;
    }
    const auto tables = ReferenceDatabase::load(options.referenceDb);
    if (!tables.ok())
        return fail(tables.error());
    auto connection = Connection::open(options.userDb, Connection::Mode::ReadOnly);
    if (!connection.ok())
        return fail(connection.error());
    QSqlDatabase db = connection.value()->db();
    auto examinees = ExamineeRepository(db).listNewestFirst();
    if (!examinees.ok())
        return fail(examinees.error());
    // Oldest first; the inputs are made in place, answers and all.
    std::vector<ScoringInput> inputs(examinees->size());
    std::vector<QString> codes;
    codes.reserve(examinees->size());
    QHash<QString, int> indexOfCode;
    for (auto it = examinees->crbegin(); it != examinees->crend(); ++it) {
        ScoringInput& input = inputs[codes.size()];
        input.ageText = it->alter;
        input.sexText = it->geschlecht;
        input.fullName = it->fullName;
        indexOfCode.insert(it->code, static_cast<int>(codes.size()));
        codes.push_back(it->code);
    }
    if (const Status status = readAllAnswers(db, indexOfCode, inputs); !status.ok())
        return fail(status.error());
    if (options.facets) {
        const auto texts = ItemTextRepository(db).all();
        if (!texts.ok())
            return fail(texts.error());
        const auto shared = std::make_shared<const ItemTexts>(texts.value());
        for (ScoringInput& input : inputs)
            input.itemTexts = shared;
    }

    const Scorer scorer(tables.value(), options.facets ? Scorer::Steps::All : Scorer::Steps::WithoutFacets);
    ScoreRun run;
    if (options.repeat > 0) {
        QElapsedTimer timer;
        timer.start();
        for (int r = 0; r < options.repeat; ++r) {
            for (const ScoringInput& input : inputs)
                scorer.run(input, run);
        }
        const double seconds = std::max(timer.nsecsElapsed(), qint64(1)) / 1e9;
        const double scored = static_cast<double>(inputs.size()) * options.repeat;
        std::printf("%.0f examinees in %.3f s: %.0f examinees per second\n", scored, seconds, scored / seconds);
        return 0;
    }
    QString line;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        scorer.run(inputs[i], run);
        line.clear();
        appendField(line, codes[i]);
        for (int cell = 0; cell < ScoreCells::kCount; ++cell) {
            line += QLatin1Char('\t');
            if (cell != ScoreCells::kNormLookup)
                appendField(line, run.cell(cell));
        }
        if (options.facets)
            appendFacets(line, run.facets(), codes[i]);
        if (options.profile)
            line += profileFields(run, tables.value(), codes[i]);
        line += QLatin1Char('\n');
        std::fputs(line.toUtf8().constData(), stdout);
    }
    return 0;
}
