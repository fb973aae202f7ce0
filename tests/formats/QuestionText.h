#pragma once

// Questions and notes as short texts, so that a table states what a reader
// should give and a failure shows what it gave.

#include "Question.h"

#include <QStringList>

// "3: Столица? {~Казань =Москва}": origin, text, then the variants with "="
// before the right one and "~" before the others.
inline QString described(const Question &q)
{
    QStringList variants;
    for (int k = 1; k <= q.variants.size(); ++k)
        variants.append((k == q.right ? QStringLiteral("=") : QStringLiteral("~")) + q.variants.at(k - 1));
    return QStringLiteral("%1: %2 {%3}").arg(q.origin).arg(q.text, variants.join(QLatin1Char(' ')));
}

inline QStringList described(const QList<Question> &questions)
{
    QStringList out;
    for (const Question &q : questions)
        out.append(described(q));
    return out;
}

// "12-: эссе": the note's origin, "-" when it left its question out, "*" when
// it left out a description, and its reason.
inline QStringList described(const QList<Note> &notes)
{
    QStringList out;
    for (const Note &n : notes)
        out.append(QStringLiteral("%1%2: %3")
                       .arg(n.origin)
                       .arg(n.leftOut ? "-" : n.description ? "*" : "")
                       .arg(n.reason));
    return out;
}

// Each expected note, "12-: эссе" or "3*: описание", is a prefix of origin and kind followed by
// a part of the reason; the notes must match them one by one, in order.
inline bool notesMatch(const QList<Note> &notes, const QStringList &expected, QString &why)
{
    const QStringList actual = described(notes);
    if (actual.size() != expected.size()) {
        why = QStringLiteral("notes: ") + actual.join(QStringLiteral(" | "));
        return false;
    }
    for (int i = 0; i < actual.size(); ++i) {
        const QString head = expected.at(i).section(QStringLiteral(": "), 0, 0);
        const QString part = expected.at(i).section(QStringLiteral(": "), 1);
        if (actual.at(i).section(QStringLiteral(": "), 0, 0) != head
            || !actual.at(i).section(QStringLiteral(": "), 1).contains(part)) {
            why = QStringLiteral("note %1 is «%2», expected «%3»").arg(i).arg(actual.at(i), expected.at(i));
            return false;
        }
    }
    return true;
}

#define COMPARE_NOTES(notes, expected)                                                             \
    do {                                                                                           \
        QString why_;                                                                              \
        QVERIFY2(notesMatch((notes), (expected), why_), qPrintable(why_));                         \
    } while (false)
