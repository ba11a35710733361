#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace NumberText {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Collects the longest prefix that forms a number, blanks removed, as plain ASCII.
std::string numberPrefix(QStringView text)
{
    std::string out;
    enum class Stage { Sign, Mantissa, ExponentSign, Exponent } stage = Stage::Sign;
    bool seenPoint = false;
    bool seenDigit = false;
    std::size_t beforeExponent = 0;
    for (QChar c : text) {
        if (isBlank(c))
            continue;
        const char ch = static_cast<char>(c.unicode());
        if (stage == Stage::Sign) {
            stage = Stage::Mantissa;
            if (c == u'+')
                continue;
            if (c == u'-') {
                out += '-';
                continue;
            }
        }
        if (stage == Stage::Mantissa) {
            if (isDigit(c)) {
                out += ch;
                seenDigit = true;
                continue;
            }
            if (c == u'.' && !seenPoint) {
                out += '.';
                seenPoint = true;
                continue;
            }
            if ((c == u'e' || c == u'E') && seenDigit) {
                beforeExponent = out.size();
                out += 'e';
                stage = Stage::ExponentSign;
                continue;
            }
            break;
        }
        if (stage == Stage::ExponentSign) {
            stage = Stage::Exponent;
            if (c == u'+' || c == u'-') {
                out += ch;
                continue;
            }
        }
        if (stage == Stage::Exponent && isDigit(c)) {
            out += ch;
            continue;
        }
        break;
    }
    // An exponent mark with no digits after it does not belong to the number.
    if (stage == Stage::ExponentSign || (stage == Stage::Exponent && !isDigit(QChar(out.back()))))
        out.resize(beforeExponent);
    if (!seenDigit)
        return {};
    return out;
}

// Whether a number that does not fit a double is too large rather than too small: where its
// first significant digit stands, the exponent added. prefix holds at least one digit that
// is not 0, or it would have fitted.
bool beyondLargest(const std::string& prefix)
{
    const std::size_t mark = prefix.find('e');
    const std::string mantissa = prefix.substr(0, mark);
    long long exponent = 0;
    if (mark != std::string::npos) {
        const bool negative = prefix[mark + 1] == '-';
        for (std::size_t i = mark + 1; i < prefix.size(); ++i) {
            if (isDigit(QChar(prefix[i])))
                exponent = std::min(exponent * 10 + (prefix[i] - '0'), 1'000'000'000LL);
        }
        if (negative)
            exponent = -exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string::npos)
        return false;
    // The power of ten of the first significant digit: 0 for "5", 2 for "500", -1 for ".5".
    const long long place = first < point ? static_cast<long long>(point - first) - 1
                                          : -static_cast<long long>(first - point);
    return place + exponent >= 0;
}

}  // namespace

double value(QStringView text)
{
    const std::string prefix = numberPrefix(text);
    if (prefix.empty())
        return 0.0;
    double result = 0.0;
    const char* first = prefix.data();
    const char* last = prefix.data() + prefix.size();
    // from_chars takes no "+" and no leading "." without a digit before it is fine.
    const auto [ptr, ec] = std::from_chars(first, last, result, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        if (!beyondLargest(prefix))
            return 0.0;  // too small to hold: nearer to 0 than to anything else
        return (prefix.front() == '-') ? -HUGE_VAL : HUGE_VAL;
    }
    if (ec != std::errc())
        return 0.0;
    (void)ptr;
    return result == 0.0 ? 0.0 : result;
}

QString text(double number)
{
    if (number == 0.0 || std::isnan(number))
        return QStringLiteral("0");
    char buffer[64];
    const auto [ptr, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 15);
    if (ec != std::errc())
        return QStringLiteral("0");
    QString out = QString::fromLatin1(buffer, static_cast<int>(ptr - buffer));
    out.replace(u'e', u'E');
    return out;
}

double roundHalfEven(double number)
{
    const double lower = std::floor(number);
    const double fraction = number - lower;
    double result;
    if (fraction < 0.5)
        result = lower;
    else if (fraction > 0.5)
        result = lower + 1.0;
    else
        result = (std::fmod(lower, 2.0) == 0.0) ? lower : lower + 1.0;
    return result == 0.0 ? 0.0 : result;  // never -0
}

}  // namespace NumberText
