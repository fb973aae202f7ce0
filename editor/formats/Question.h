#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One single-choice question on its way between a test and a question file.
struct Question {
    QString text;         // line breaks as "\n"
    QStringList variants; // in the order written, none empty
    int right = 0;        // 1-based index into variants
    int origin = 0;       // where it came from: see QuestionSet::origin

    bool operator==(const Question &) const = default;
};

// What Question::origin and Note::origin count.
enum class Origin {
    Line,    // the line of a question file where the question begins
    Question // the question's number in a test
};

// Something that did not go across unchanged: a question left out, a text
// that is no question (a description), or a question or the whole file
// changed on the way.
struct Note {
    int origin = 0;           // a line or question number; 0 for the file as a whole
    QString reason;           // in Russian, for the teacher
    bool leftOut = false;     // the question is missing from the result
    bool description = false; // text without a question, left out but no question

    bool operator==(const Note &) const = default;
};

// The questions of one test or question file and what happened to them.
struct QuestionSet {
    QString name; // the test's name; empty when the source has none
    QList<Question> questions;
    QList<Note> notes;
    Origin origin = Origin::Line;
    // The first words of what begins at a line, so that the teacher finds it
    // in the file without opening it at that line.
    QHash<int, QString> excerpts;

    void leaveOut(int origin, const QString &reason) { notes.append({origin, reason, true, false}); }
    void note(int origin, const QString &reason) { notes.append({origin, reason, false, false}); }
    void describe(int origin, const QString &reason) { notes.append({origin, reason, false, true}); }
    int leftOutCount() const;
    int descriptionCount() const;
    // Every note as the teacher reads it, one line for each question or line
    // of the file: "Строка 12 «Столица России?»: …", "Вопрос 3: …". Notes of
    // one origin are joined with "; ", in the order they were made.
    QStringList noteTexts() const;
};

// The first few words of a text on one line, "…" where it was cut.
QString firstWords(const QString &text);
