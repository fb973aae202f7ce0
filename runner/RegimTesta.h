#pragma once

#include "Attempt.h"
#include "AttemptDisplay.h"
#include "Checkpoint.h"
#include "PictureCache.h"
#include "PictureLabel.h"

#include <QDialog>
#include <QList>
#include <QPointer>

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
class AttemptKeeper;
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
class TFormRegimTesta : public QDialog, public AttemptDisplay {
    Q_OBJECT
public:
    // continued is the checkpoint of an interrupted attempt that the student takes up.
    TFormRegimTesta(const Registration &registration, QWidget *owner,
                    const std::optional<TCheckpoint> &continued = std::nullopt);

    Attempt &attempt() { return m_attempt; }
    // Keeps the attempt in its checkpoint from the first question on.
    AttemptKeeper *keeper() const { return m_keeper; }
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
    void N3Click();
    void SpeedButtonHelpClick();
    void ImageVoprosClick();
    void TimerTestTimer();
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
    void closeAfterFailedStart();
    void startKeeping();
    void keep();
    void endAndReport();
    // The attempt went on at another computer: the window says so and closes.
    void closeMovedAttempt(const QString &text);

    Registration m_registration;
    std::optional<TCheckpoint> m_continued;
    Attempt m_attempt;
    AttemptKeeper *m_keeper = nullptr;
    bool m_shown = false;
    bool m_started = false;
    bool m_ended = false;
    PictureCache m_pictures;
    QString m_picturePath; // the picture on show, for enlarging it
};
