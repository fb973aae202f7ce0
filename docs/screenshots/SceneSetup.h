#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <QTemporaryDir>

class QApplication;

// What makes two renderings of the guide's pictures the same to the byte, on
// any build machine: fixed typefaces, style and locale, a fixed moment instead
// of the clock, and a program folder at a fixed path (paths show in the
// journal's windows).

// The moment the pictures are taken: the morning of the class's test, after
// its last result. The class's results, the attempts still at work and the
// runner's clock are all set by it, never by the build machine's clock.
QDateTime sceneMoment();

// Fonts, style, locale and the programs' seams for a rendering; the text of
// what is missing, empty when all is set. Call it before anything is drawn.
QString setUpSceneLook(QApplication &app);

// The program folders the pictures are made over. The student's and the
// editor's windows show no path: theirs is a temporary folder with the demo
// test and its pictures. The journal shows its files' paths: its folder lies
// always at the same path, held by one rendering at a time (two builds at once
// take turns), emptied before and removed after; it holds the demo test, a
// class's results, a file cut short on its way from another computer and the
// attempts of students still at work.
class SceneFolders {
public:
    SceneFolders();
    ~SceneFolders();
    SceneFolders(const SceneFolders &) = delete;
    SceneFolders &operator=(const SceneFolders &) = delete;

    // Takes the folders and fills them from the demo test given; the reason when it cannot.
    QString prepare(const QString &demoTest);
    QString student() const { return m_student.path(); }
    static QString school();

private:
    QTemporaryDir m_student;
    QLockFile m_lock;
    bool m_taken = false;
};
