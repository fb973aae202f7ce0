#pragma once

#include "Journal.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace journal {

// Below this many answers a question is not judged: with one to three
// students nearly every question looks too easy, too hard or badly answered.
constexpr int AnswersToJudge = 10;

// How one question of a test worked over a set of attempts.
struct QuestionFigures {
    int number = 0;          // the question's slot, 1..VsegoVopros
    int posed = 0;           // attempts that were posed it
    int right = 0;           // of those, answered right
    std::optional<double> facility;       // right / posed
    std::array<int, VariantCount> chosen{}; // attempts that chose variant 1..4
    int rightVariant = 0;    // the question's key as the test holds it
    // Corrected item–rest correlation: the point-biserial correlation between
    // right or wrong here and the attempt's percentage on its other questions.
    std::optional<double> discrimination;
    QStringList flags;       // what the teacher should look at, in words; none below AnswersToJudge
    QString tooFew;          // instead of flags, why it is not judged yet; empty when judged or not posed
};

// How a whole test worked over a set of attempts.
struct TestFigures {
    int attempts = 0;
    std::optional<double> mean;   // of the attempts' percentages
    std::optional<double> median;
    std::optional<double> sd;     // sample standard deviation
    std::optional<double> kr20;   // Kuder–Richardson 20 reliability
    QString kr20Note;             // why it is not computed, when it is not
    QString judgeNote;            // why some questions are not judged yet; empty when all posed are
    QList<QuestionFigures> questions;
};

// The figures of test `test` of the journal over those of the given attempts
// that are counted for it. An attempt that shows a question twice counts its
// first answer there.
TestFigures analyseTest(const Journal &journal, int test, const QList<int> &attempts);

// A number with a decimal comma: decimalText(0.5, 2) is "0,50".
QString decimalText(double value, int decimals);

} // namespace journal
