#pragma once

#include "Attempt.h"
#include "AttemptDisplay.h"
#include "ExamLink.h"
#include "PictureCache.h"
#include "PictureLabel.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class EnlargedPicture;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;
class QWidget;
class Ticker;
class TFormOtchet;

// What the registration window hands to the testing window.
struct Registration {
    QString VxodFile; // full path of the chosen test file
    QString VxodFam;
    QString VxodName;
    QString VxodOtch;
};

// The window in which the student takes the test. It shows the attempt and
// wires the student's actions to it; it closes only through ending the test.
// The attempt itself (the test with its key, the clock that counts, the
// checkpoint and the results) is held by the keeper at the other end of the
// link: this window shows what the keeper sent and asks it before each move.
class TFormRegimTesta : public QDialog, public AttemptDisplay {
    Q_OBJECT
public:
    TFormRegimTesta(const Registration &registration, QWidget *owner,
                    std::unique_ptr<ExamLink> link, const exam::Started &started);

    // Starts the keeper and the attempt for registration: says what fails,
    // offers an interrupted attempt, tells a time that ran out. Returns the
    // testing window, not yet shown, or nothing when there is no attempt.
    static std::unique_ptr<TFormRegimTesta> open(const Registration &registration,
                                                 QWidget *owner);

    Attempt &attempt() { return m_attempt; }
    // True once the student has ended the test and closed the report.
    bool attemptEnded() const { return m_ended; }
    // The client height that shows the rows of number buttons in use.
    static int clientHeightFor(int kol);

    bool MozhnoZakryt = false;

    QLineEdit *EditFio;
    QLabel *Label1;
    QLineEdit *EditNameTest;
    QGroupBox *GroupBox3;
    QLineEdit *EditTimerEndTest;
    QGroupBox *GroupBox1;
    QPlainTextEdit *MemoVopros;
    PictureLabel *ImageVopros;
    QGroupBox *GroupBox2;
    QRadioButton *RadioButtonVar[4];
    QPlainTextEdit *MemoVariant[4];
    QToolButton *SpeedButtonPred;
    QToolButton *SpeedButtonNext;
    QLineEdit *EditKol;
    QLineEdit *EditTekNomerVopros;
    QToolButton *SpeedButtonHelp;
    QToolButton *SpeedButtonEndTest;
    QToolButton *SpeedButton81;
    QLineEdit *EditTime;
    QWidget *Panel[4];
    QToolButton *SpeedButton[80];
    QAction *N3;
    Ticker *TimerTest;
    TFormOtchet *FormOtchet = nullptr;
    QPointer<EnlargedPicture> FormPicture; // the enlarged picture while it is open

public slots:
    void FormShow();
    void SpeedButtonPredClick();
    void SpeedButtonNextClick();
    void SpeedButton2Click();
    void SpeedButtonEndTestClick();
    // The confirmation the end asks, as the student reads it.
    QString endQuestion() const;
    void N3Click();
    void SpeedButtonHelpClick();
    void ImageVoprosClick();
    void TimerTestTimer();
    // Keys beside the buttons: to the first question without an answer, and
    // the time left said aloud.
    void FirstUnansweredClick();
    void TimeLeftClick();
    void reject() override;

public:
    static void MemoVariant1KeyPress(QChar &key);
    static void EditTekNomerVoprosKeyPress(QChar &key);

    // AttemptDisplay
    void showQuestionText(const QString &text) override;
    QString showPicture(const QString &path) override;
    void showVariant(int k, const QString &text) override;
    void selectVariant(int k) override;
    bool isVariantOn(int k) const override;
    void highlightNumberButton(int n) override;
    void showCount(const QString &text) override;
    void showTime(const QString &text) override;
    void setClockRunning(bool running) override;
    void showMessage(const QString &text) override;
    void showError(const QString &text) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void bindKeys();
    void setTabOrderAndNames();
    // A position has been presented: the question area says which, what it
    // asks and which variant is on, and takes the focus.
    void arrive();
    void arriveIfPresented();
    QWidget *questionArea() const;
    bool timeIsUp() const;
    qint64 secondsLeft() const;
    // The time ran out at this tick: said, and the time message shown at once.
    void tellTimeUp();
    void closeAfterFailedStart();
    // Asks the keeper to make the move; false when the window must not.
    bool keeperMoves(exam::MoveKind kind, int position = 0);
    // What the keeper said beyond the move; false when the window closes.
    bool heed(const std::optional<exam::Reply> &reply);
    void endAndReport();
    // The attempt went on at another computer: the window says so and closes.
    void closeMovedAttempt(const QString &text);
    // The keeper cannot be reached: the window says so and closes.
    void closeBroken();

    Registration m_registration;
    std::unique_ptr<ExamLink> m_link;
    exam::Started m_start;
    Attempt m_attempt;
    bool m_shown = false;
    bool m_started = false;
    bool m_ended = false;
    PictureCache m_pictures;
    QString m_picturePath; // the picture on show, for enlarging it
    QString m_pictureWords; // its description, or that it has none
    QString m_questionWords; // what the question area says after its name
    bool m_presented = false; // a position was presented since the flag was cleared
};
