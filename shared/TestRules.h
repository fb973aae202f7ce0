#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A test's rules, set by the teacher in a UTF-8 text file beside the test:
// for Tests/X.tst, Tests/X.rules, lines "ключ = значение". A test without
// one is a practice test: attempts without limit, the report with statuses.
struct TestRules {
    // What the student sees at the end of an attempt.
    enum class Outcome {
        Statuses, // "статусы": the report with each answer's status and the percentage
        Percent,  // "процент": the report without the statuses
        Nothing   // "ничего": only that the answers are recorded
    };

    std::optional<int> attempts; // attempts one account may end; none: no limit
    Outcome outcome = Outcome::Statuses;

    bool operator==(const TestRules &) const = default;

    static constexpr int MostAttempts = 99;
    static constexpr qsizetype MostFileBytes = 4096;

    // "Тренировка": the rules of a test without a rules file.
    static TestRules practice() { return {}; }
    // "Экзамен": one attempt, the percentage only.
    static TestRules exam() { return {1, Outcome::Percent}; }

    // The file's text; every line known and well-formed, or error says the
    // first fault (in Russian, with its line's number) and nothing is returned.
    static std::optional<TestRules> parse(const QByteArray &bytes, QString *error);
    // The file's text as Kelmis writes it.
    QByteArray text() const;

    // The rules file of a test file: the same name with ".rules" for ".tst".
    static QString pathFor(const QString &testPath);
};
