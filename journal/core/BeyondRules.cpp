#include "BeyondRules.h"

#include "RecordFile.h"
#include "TestRules.h"

#include <QHash>

#include <optional>
#include <vector>

namespace journal {

namespace {

// The fewest attempts any file of the test allows; none for no limit.
std::optional<int> allowedAttempts(const Test &test)
{
    std::optional<int> fewest;
    for (const QString &file : test.files) {
        QByteArray bytes;
        try {
            bytes = readSmallFile(TestRules::pathFor(file), TestRules::MostFileBytes + 1);
        } catch (const FileError &) {
            continue; // no rules file: a practice test
        }
        const std::optional<TestRules> rules = TestRules::parse(bytes, nullptr);
        if (rules && rules->attempts && (!fewest || *rules->attempts < *fewest))
            fewest = rules->attempts;
    }
    return fewest;
}

} // namespace

void markBeyondRules(QList<Attempt> &attempts, const TestCatalog &catalog)
{
    // Each test's rules are read once, and only for a test an attempt with an account fits.
    std::vector<std::optional<std::optional<int>>> allowed(std::size_t(catalog.size()));
    QHash<QPair<QString, int>, int> taken;
    for (Attempt &a : attempts) {
        a.beyondRules = false;
        const int t = a.test();
        if (a.account.isEmpty() || t < 0 || t >= catalog.size())
            continue;
        std::optional<std::optional<int>> &limit = allowed[std::size_t(t)];
        if (!limit)
            limit = allowedAttempts(catalog.at(t));
        const int count = ++taken[qMakePair(a.account, t)];
        a.beyondRules = *limit && count > **limit;
    }
}

QString beyondRulesText()
{
    return QStringLiteral("попытка сверх числа попыток, которое разрешают правила теста");
}

} // namespace journal
