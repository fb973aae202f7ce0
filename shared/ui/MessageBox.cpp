#include "MessageBox.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QQueue>
#include <QVBoxLayout>

#include <utility>

namespace MessageBox {
namespace {

struct TestState {
    bool on = false;
    QQueue<Answer> answers;
    QList<Shown> shown;
};

TestState &test()
{
    static TestState state;
    return state;
}

QString programTitle()
{
    return QCoreApplication::applicationName();
}

Answer record(Kind kind, const QString &caption, const QString &text, Answer fallback,
              bool onScreen = false)
{
    test().shown.append({kind, caption, text, onScreen});
    return test().answers.isEmpty() ? fallback : test().answers.dequeue();
}

Answer fromButton(int button)
{
    switch (button) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return Answer::Ok;
    }
}

Answer run(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton escape)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setEscapeButton(escape);
    return fromButton(box.exec());
}

} // namespace

void message(QWidget *parent, const QString &text)
{
    if (test().on) {
        record(Kind::Message, programTitle(), text, Answer::Ok);
        return;
    }
    run(parent, QMessageBox::NoIcon, programTitle(), text, QMessageBox::Ok, QMessageBox::Ok);
}

void messageOnScreen(const QString &text)
{
    if (test().on) {
        record(Kind::Message, programTitle(), text, Answer::Ok, true);
        return;
    }
    // Without a parent the toolkit centres the box on the screen; exec() still
    // keeps every window of the program waiting for it.
    run(nullptr, QMessageBox::NoIcon, programTitle(), text, QMessageBox::Ok, QMessageBox::Ok);
}

void error(QWidget *parent, const QString &text)
{
    if (test().on) {
        record(Kind::Error, programTitle(), text, Answer::Ok);
        return;
    }
    run(parent, QMessageBox::Critical, programTitle(), text, QMessageBox::Ok, QMessageBox::Ok);
}

Answer askYesNo(QWidget *parent, const QString &caption, const QString &text)
{
    if (test().on)
        return record(Kind::YesNo, caption, text, Answer::No);
    return run(parent, QMessageBox::Warning, caption, text, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::No);
}

Answer askYesNoCancel(QWidget *parent, const QString &caption, const QString &text)
{
    if (test().on)
        return record(Kind::YesNoCancel, caption, text, Answer::Cancel);
    return run(parent, QMessageBox::Question, caption, text,
               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
}

void list(QWidget *parent, const QString &caption, const QString &intro, const QStringList &lines)
{
    if (test().on) {
        record(Kind::Message, caption, (QStringList{intro} + lines).join(QLatin1Char('\n')),
               Answer::Ok);
        return;
    }
    QDialog box(parent);
    box.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&box);
    auto *label = new QLabel(intro, &box);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *entries = new QListWidget(&box);
    entries->setWordWrap(true);
    entries->setAlternatingRowColors(true);
    entries->addItems(lines);
    layout->addWidget(entries);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.resize(640, 420);
    box.exec();
}

void setTestMode(bool on)
{
    test() = TestState{};
    test().on = on;
}

void setNextAnswer(Answer answer)
{
    test().answers.enqueue(answer);
}

QList<Shown> takeShown()
{
    return std::exchange(test().shown, {});
}

QStringList takeShownTexts()
{
    QStringList texts;
    for (const Shown &s : takeShown())
        texts.append(s.text);
    return texts;
}

} // namespace MessageBox
