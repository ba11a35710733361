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
// Both files are opened read only. The register and the answers are read once, the answers
// straight into answer masks (one statement per table), before scoring, so the figure of
// --repeat is the scoring alone. Lines are written as UTF-8 into one buffer, a cell's text
// copied from the run without a string made for it.

#include "AnswerScan.h"
#include "Connection.h"
#include "FacetKey.h"
#include "InterpretationText.h"
#include "ItemTextRepository.h"
#include "PersonalityCode.h"
#include "ReferenceDatabase.h"
#include "Scorer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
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

// The register, oldest first: codes and the facts a run reads, each examinee without answers
// until the answer tables are read.
struct Examinees {
    std::vector<QString> codes;
    std::vector<ExamineeFacts> facts;
    std::vector<AnswerMasks> answers;
};

Status readExaminees(QSqlDatabase db, Examinees& out)
{
    const Status status = AnswerScan::readRegister(db, [&](QString code, QString fullName, QString alter, QString geschlecht) {
        out.codes.push_back(std::move(code));
        ExamineeFacts facts;
        facts.fullName = std::move(fullName);
        facts.ageText = std::move(alter);
        facts.sexText = std::move(geschlecht);
        out.facts.push_back(std::move(facts));
    });
    out.answers.assign(out.codes.size(), AnswerScan::noRows());
    return status;
}

// An allocator that leaves new elements as they are, so a buffer grows without being
// written over first.
template <typename T>
struct NoFill : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = NoFill<U>;
    };
    NoFill() = default;
    template <typename U>
    NoFill(const NoFill<U>&) {}
    template <typename U>
    void construct(U*) {}
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args) { ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...); }
};

class Output {
public:
    Output() : m_bytes(kFlushAt) {}

    void append(char c)
    {
        reserve(1);
        m_bytes[m_size++] = c;
    }
    void appendField(const QString& text)
    {
        // At most three bytes for each UTF-16 unit, an escape included.
        reserve(3 * static_cast<std::size_t>(text.size()));
        const std::size_t start = m_size;
        char* out = m_bytes.data() + start;
        const char16_t* at = reinterpret_cast<const char16_t*>(text.constData());
        const char16_t* end = at + text.size();
        for (; at != end; ++at) {
            const char16_t c = *at;
            if (c < 0x80) {
                const char escaped = c == u'\r' ? 'r' : c == u'\n' ? 'n' : c == u'\t' ? 't' : c == u'\\' ? '\\' : 0;
                if (escaped) {
                    *out++ = '\\';
                    *out++ = escaped;
                } else {
                    *out++ = static_cast<char>(c);
                }
            } else if (c < 0x800) {
                *out++ = static_cast<char>(0xC0 | (c >> 6));
                *out++ = static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0xD800 || c > 0xDFFF) {
                *out++ = static_cast<char>(0xE0 | (c >> 12));
                *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (c & 0x3F));
            } else {
                // A surrogate: Qt's encoder decides what a pair, or half of one, becomes.
                m_size = start;
                appendThroughQt(text);
                return;
            }
        }
        m_size = static_cast<std::size_t>(out - m_bytes.data());
    }
    void appendNumber(int n)
    {
        char digits[16];
        const int length = std::snprintf(digits, sizeof digits, "%d", n);
        appendBytes(digits, static_cast<std::size_t>(length));
    }
    // Writes what is gathered once there is enough of it, or at the end.
    void flush(bool always)
    {
        if (!always && m_size < kFlushAt / 2)
            return;
        std::fwrite(m_bytes.data(), 1, m_size, stdout);
        m_size = 0;
    }

private:
    void appendThroughQt(const QString& text)
    {
        QString escaped;
        for (const QChar c : text) {
            switch (c.unicode()) {
            case '\r': escaped += QLatin1String("\\r"); break;
            case '\n': escaped += QLatin1String("\\n"); break;
            case '\t': escaped += QLatin1String("\\t"); break;
            case '\\': escaped += QLatin1String("\\\\"); break;
            default: escaped += c;
            }
        }
        const QByteArray utf8 = escaped.toUtf8();
        appendBytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }
    void appendBytes(const char* bytes, std::size_t count)
    {
        reserve(count);
        std::memcpy(m_bytes.data() + m_size, bytes, count);
        m_size += count;
    }
    // Room for count more bytes; the buffer grows without writing into what it adds.
    void reserve(std::size_t count)
    {
        if (m_size + count > m_bytes.size())
            m_bytes.resize(std::max(2 * m_bytes.size(), m_size + count));
    }

    static constexpr std::size_t kFlushAt = std::size_t{1} << 21;
    std::vector<char, NoFill<char>> m_bytes;
    std::size_t m_size = 0;
};

// The 74 facet fields, each after a tab; empty unless the step completed, and a failure told
// on standard error.
void appendFacets(Output& line, const FacetResults& facets, const QString& code)
{
    if (facets.state == FacetResults::State::Incomplete)
        std::fprintf(stderr, "torv-score: %s: %s\n", qUtf8Printable(code), qUtf8Printable(facets.problem));
    if (!facets.complete()) {
        for (int i = 0; i < 2 * FacetKey::kFacetCount + 2; ++i)
            line.append('\t');
        return;
    }
    for (int raw : facets.raw) {
        line.append('\t');
        line.appendNumber(raw);
    }
    for (const QString& rate : facets.baseRate) {
        line.append('\t');
        line.appendField(rate);
    }
    line.append('\t');
    line.appendField(facets.facetText);
    line.append('\t');
    line.appendField(facets.noteworthyText);
}

// The personality code line and the interpretation text of a completed run, as the profile
// shows and builds them; two empty fields for a run that stopped.
void appendProfile(Output& line, const ScoreRun& run, const ReferenceTables& tables, const QString& code)
{
    line.append('\t');
    if (!run.completed()) {
        line.append('\t');
        return;
    }
    std::array<QString, 27> rates;
    for (int row = 0; row < ScoreCells::kScaleCount; ++row)
        rates[row] = run.cell(ScoreCells::finalBR(row));
    const auto built = InterpretationText::build(rates, run.cell(ScoreCells::kUnansweredCount), tables);
    if (!built.problem.isEmpty())
        std::fprintf(stderr, "torv-score: %s: %s\n", qUtf8Printable(code), qUtf8Printable(built.problem));
    line.appendField(PersonalityCode::line(rates, tables.rankings));
    line.append('\t');
    line.appendField(built.text);
}

int fail(const QString& text)
{
    std::fprintf(stderr, "torv-score: %s\n", qUtf8Printable(text));
    return 1;
}

// Output that could not be written all (a full disk, a closed pipe) is a failure, not a
// result cut short.
int finish()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return fail(QStringLiteral("cannot write to standard output"));
    return 0;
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
    Examinees examinees;
    if (const Status status = readExaminees(db, examinees); !status.ok())
        return fail(status.error());
    // An answer row goes to the newest examinee with its code.
    QHash<QString, int> indexOfCode;
    indexOfCode.reserve(static_cast<qsizetype>(examinees.codes.size()));
    for (std::size_t i = 0; i < examinees.codes.size(); ++i)
        indexOfCode.insert(examinees.codes[i], static_cast<int>(i));
    const Status read = AnswerScan::readAll(db, [&](const QString& code) -> AnswerMasks* {
        const int index = indexOfCode.value(code, -1);
        return index < 0 ? nullptr : &examinees.answers[static_cast<std::size_t>(index)];
    });
    if (!read.ok())
        return fail(read.error());
    if (options.facets) {
        const auto texts = ItemTextRepository(db).all();
        if (!texts.ok())
            return fail(texts.error());
        const auto shared = std::make_shared<const ItemTexts>(texts.value());
        for (ExamineeFacts& facts : examinees.facts)
            facts.itemTexts = shared;
    }
    const std::size_t count = examinees.codes.size();

    const Scorer scorer(tables.value(), options.facets ? Scorer::Steps::All : Scorer::Steps::WithoutFacets);
    ScoreRun run;
    if (options.repeat > 0) {
        QElapsedTimer timer;
        timer.start();
        for (int r = 0; r < options.repeat; ++r) {
            for (std::size_t i = 0; i < count; ++i)
                scorer.run(examinees.answers[i], examinees.facts[i], run);
        }
        const double seconds = std::max(timer.nsecsElapsed(), qint64(1)) / 1e9;
        const double scored = static_cast<double>(count) * options.repeat;
        std::printf("%.0f examinees in %.3f s: %.0f examinees per second\n", scored, seconds, scored / seconds);
        return finish();
    }
    Output line;
    for (std::size_t i = 0; i < count; ++i) {
        scorer.run(examinees.answers[i], examinees.facts[i], run);
        const QString& code = examinees.codes[i];
        line.appendField(code);
        for (int cell = 0; cell < ScoreCells::kCount; ++cell) {
            line.append('\t');
            if (cell != ScoreCells::kNormLookup)
                line.appendField(run.cell(cell));
        }
        if (options.facets)
            appendFacets(line, run.facets(), code);
        if (options.profile)
            appendProfile(line, run, tables.value(), code);
        line.append('\n');
        line.flush(false);
    }
    line.flush(true);
    return finish();
}
