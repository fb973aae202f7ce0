/*
 * Strips emphasis marks and escaping backslashes in two passes. The first records runs of stars or
 * underscores and the backslashes that go, and marks a run as removed once its partner is found.
 * The second copies the text between the recorded places, merging the two lists, which are both in
 * ascending order.
 */
#include "MarkdownText.h"

#include <QList>

#include <array>
#include <optional>

namespace {

struct Run {
    qsizetype at = 0;
    qsizetype length = 0;
    bool removed = false;
};

// The ASCII bound keeps a backslash before a mark such as "«".
bool isAsciiPunctuation(QChar c)
{
    return c.unicode() < 0x80 && c.isPunct();
}

} // namespace

QString markdownToText(const QString &markdown)
{
    const qsizetype size = markdown.size();
    QList<Run> runs;
    QList<qsizetype> escapes; // backslashes that go
    // The latest run that may open emphasis, by its character (star,
    // underscore) and length (1 to 3): a closer pairs with it alone, so each
    // run is looked at once.
    std::array<std::array<std::optional<qsizetype>, 4>, 2> openers{};
    for (qsizetype i = 0; i < size;) {
        const QChar c = markdown.at(i);
        if (c == QLatin1Char('\\') && i + 1 < size && isAsciiPunctuation(markdown.at(i + 1))) {
            escapes.append(i);
            // Skipping the escaped character keeps it from starting a run, so an escaped star is
            // plain text.
            i += 2;
            continue;
        }
        if (c != QLatin1Char('*') && c != QLatin1Char('_')) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < size && markdown.at(j) == c)
            ++j;
        const qsizetype length = j - i;
        // The edges of the text count as blanks: a run at the very start cannot close and one at
        // the very end cannot open.
        const QChar before = i > 0 ? markdown.at(i - 1) : QChar(u' ');
        const QChar after = j < size ? markdown.at(j) : QChar(u' ');
        const bool star = c == QLatin1Char('*');
        bool canOpen = !after.isSpace();
        bool canClose = !before.isSpace();
        if (!star) {
            // An underscore inside a word is the word's own (snake_case).
            canOpen = canOpen && !before.isLetterOrNumber();
            canClose = canClose && !after.isLetterOrNumber();
        }
        // Closing is tried before opening: in "**a**b**" the second run closes the first, and the
        // third finds no opener and stays, giving "ab**". Runs of four or more are not recorded
        // and stay as text.
        if (length <= 3) {
            std::optional<qsizetype> &opener = openers[star ? 0 : 1][length];
            if (canClose && opener) {
                runs[*opener].removed = true;
                runs.append({i, length, true});
                opener.reset();
            } else {
                runs.append({i, length, false});
                if (canOpen)
                    opener = runs.size() - 1;
            }
        }
        i = j;
    }
    QString out;
    out.reserve(size);
    qsizetype from = 0;
    qsizetype r = 0;
    qsizetype e = 0;
    while (from < size) {
        while (r < runs.size() && !runs.at(r).removed)
            ++r;
        const qsizetype nextRun = r < runs.size() ? runs.at(r).at : size;
        const qsizetype nextEscape = e < escapes.size() ? escapes.at(e) : size;
        const qsizetype next = std::min(nextRun, nextEscape);
        out += QStringView(markdown).sliced(from, next - from);
        if (next == size)
            break;
        // For "_x\_y_" the runs are at 0 and 5 and the backslash at 2, so "x" and then "_y" are
        // copied.
        if (next == nextEscape) {
            ++e;
            from = next + 1; // the backslash goes, the character after it stays
        } else {
            from = next + runs.at(r).length;
            ++r;
        }
    }
    return out;
}
