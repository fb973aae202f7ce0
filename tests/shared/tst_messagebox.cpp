// A question's keys: Enter presses its default button and Escape its No or
// Cancel, on the real box and in the test mode that stands for it.
#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

// Table columns and QFETCH pass values through QVariant, which needs these enums known as
// meta-types.
Q_DECLARE_METATYPE(MessageBox::Kind)
Q_DECLARE_METATYPE(MessageBox::Answer)
Q_DECLARE_METATYPE(MessageBox::Key)

class TestMessageBox : public QObject {
    Q_OBJECT
private slots:
    void keysAnswerAQuestion_data();
    void keysAnswerAQuestion();
};

void TestMessageBox::keysAnswerAQuestion_data()
{
    using MessageBox::Answer;
    using MessageBox::Key;
    using MessageBox::Kind;
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Answer>("onEnter");
    QTest::addColumn<Key>("key");
    QTest::addColumn<Answer>("answer");

    QTest::newRow("Yes/No, No by default, Enter") << Kind::YesNo << Answer::No << Key::Enter << Answer::No;
    QTest::newRow("Yes/No, Yes by default, Enter") << Kind::YesNo << Answer::Yes << Key::Enter << Answer::Yes;
    // Yes is the default here, so the answer No can only come from Escape itself.
    QTest::newRow("Yes/No, Yes by default, Escape") << Kind::YesNo << Answer::Yes << Key::Escape << Answer::No;
    QTest::newRow("Yes/No/Cancel, Yes by default, Enter")
        << Kind::YesNoCancel << Answer::Yes << Key::Enter << Answer::Yes;
    QTest::newRow("Yes/No/Cancel, No by default, Enter")
        << Kind::YesNoCancel << Answer::No << Key::Enter << Answer::No;
    // With three buttons Escape means Cancel, not No as in the Yes/No question.
    QTest::newRow("Yes/No/Cancel, Escape") << Kind::YesNoCancel << Answer::Yes << Key::Escape << Answer::Cancel;
}

// Puts each row to both the real box and the test mode, so the two cannot drift apart unnoticed.
void TestMessageBox::keysAnswerAQuestion()
{
    QFETCH(MessageBox::Kind, kind);
    QFETCH(MessageBox::Answer, onEnter);
    QFETCH(MessageBox::Key, key);
    QFETCH(MessageBox::Answer, answer);

    // The real box, the key pressed where the keyboard is.
    const std::unique_ptr<QMessageBox> box =
        MessageBox::questionBox(nullptr, kind, QStringLiteral("Вопрос"), QStringLiteral("Заменить?"), onEnter);
    // Shown with show(), not exec(), which would wait in its own event loop before the key could
    // be sent.
    box->show();
    // If no child widget holds the focus, the box itself gets the key.
    QWidget *focus = box->focusWidget() ? box->focusWidget() : box.get();
    QTest::keyClick(focus, key == MessageBox::Key::Enter ? Qt::Key_Return : Qt::Key_Escape);
    // Null until a button is pressed, so this proves the key reached one before the answer is
    // read.
    QVERIFY(box->clickedButton());
    QVERIFY(!box->isVisible());
    QCOMPARE(MessageBox::answerOf(*box), answer);

    // The test mode answers the key alike and records the default.
    MessageBox::setTestMode(true);
    // The key must be set before the question, as the ask functions return the answer directly.
    MessageBox::setNextKey(key);
    const MessageBox::Answer recorded =
        kind == MessageBox::Kind::YesNo
            ? MessageBox::askYesNo(nullptr, QStringLiteral("Вопрос"), QStringLiteral("Заменить?"), onEnter)
            : MessageBox::askYesNoCancel(nullptr, QStringLiteral("Вопрос"), QStringLiteral("Заменить?"), onEnter);
    QCOMPARE(recorded, answer);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    // Exactly one question was asked; the size is checked first because first() needs a list that
    // is not empty.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().onEnter, onEnter);
    MessageBox::setTestMode(false);
}

// Real widgets are shown, so this needs the QApplication that QTEST_MAIN creates.
QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
