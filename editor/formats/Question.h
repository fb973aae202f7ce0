#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// One single-choice question on its way between a test and a question file.
struct Question {
    QString text;         // line breaks as "\n"
    QStringList variants; // in the order written, none empty
    int right = 0;        // 1-based index into variants
    int origin = 0;       // where it came from: see QuestionSet::origin

    bool operator==(const Question &) const = default;
};

Q_DECLARE_TYPEINFO(Question, Q_RELOCATABLE_TYPE);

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
    // The first words of the question (or text) the note is about, so that the
    // teacher finds it in the file without opening it at that line; empty for
    // the file as a whole and for a line that is no question.
    QString excerpt;

    bool operator==(const Note &) const = default;
};
Q_DECLARE_TYPEINFO(Note, Q_RELOCATABLE_TYPE); // a large file's notes grow in place

// The questions of one test or question file and what happened to them.
struct QuestionSet {
    QString name; // the test's name; empty when the source has none
    QList<Question> questions;
    QList<Note> notes;
    Origin origin = Origin::Line;

    void leaveOut(int origin, const QString &reason, const QString &excerpt = {})
    {
        notes.append({origin, reason, true, false, excerpt});
    }
    void note(int origin, const QString &reason, const QString &excerpt = {})
    {
        notes.append({origin, reason, false, false, excerpt});
    }
    void describe(int origin, const QString &reason, const QString &excerpt = {})
    {
        notes.append({origin, reason, false, true, excerpt});
    }
    // The same for a question of the set, named by its first words when it
    // comes from a file.
    void leaveOut(const Question &q, const QString &reason) { leaveOut(q.origin, reason, excerptOf(q)); }
    void note(const Question &q, const QString &reason) { note(q.origin, reason, excerptOf(q)); }
    QString excerptOf(const Question &q) const;

    int leftOutCount() const;
    int descriptionCount() const;
    // Every note as the teacher reads it, one line for each question or line
    // of the file: "Строка 12 «Столица России?»: …", "Вопрос 3: …". Notes of
    // one origin are joined with "; ": why the question was left out first,
    // then the others in the order they were made. Lines come in the order
    // their origins were first noted.
    QStringList noteTexts() const;
    // The same lines, each handed over as it is made, none kept.
    void forEachNoteText(const std::function<void(const QString &)> &take) const;
};

// What a reader hands each question to as soon as it has read it.
using QuestionTaker = std::function<void(Question &&)>;

// A reader of one question format, fed a file's lines one at a time (without
// their line ends) and numbering them from 1. It hands each question to its
// taker as soon as the question is read and puts its notes into its set, so
// that it keeps no more of a file than one question.
class QuestionReader {
public:
    virtual ~QuestionReader() = default;
    virtual void line(QStringView line) = 0;
    virtual void end() = 0; // after the last line
};

using ReaderMaker = std::unique_ptr<QuestionReader> (*)(QuestionSet &set, QuestionTaker take);

// Reads the lines with the reader that make gives, keeping every question in
// the set.
QuestionSet readLines(const QStringList &lines, ReaderMaker make);

// Why a question with this many variants (empty ones not counted) cannot be
// a test's, empty when it can: a test's question has two to four.
QString variantCountMisfit(qsizetype count);

// The first few words of a text on one line, "…" where it was cut. Looks at
// no more of the text than it needs.
QString firstWords(const QString &text);
