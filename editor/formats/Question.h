#pragma once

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

// Something that did not go across unchanged: a question left out, or a
// question or the whole file changed on the way.
struct Note {
    int origin = 0;       // a line or question number; 0 for the file as a whole
    QString reason;       // in Russian, for the teacher
    bool leftOut = false; // the question is missing from the result

    bool operator==(const Note &) const = default;
};

// The questions of one test or question file and what happened to them.
struct QuestionSet {
    QString name; // the test's name; empty when the source has none
    QList<Question> questions;
    QList<Note> notes;
    Origin origin = Origin::Line;

    void leaveOut(int origin, const QString &reason) { notes.append({origin, reason, true}); }
    void note(int origin, const QString &reason) { notes.append({origin, reason, false}); }
    int leftOutCount() const;
    // Every note as the teacher reads it: "Строка 12: …", "Вопрос 3: …".
    QStringList noteTexts() const;
};
