#pragma once

#include "AttemptDisplay.h"
#include "Records.h"

#include <QDateTime>

#include <array>
#include <cstdint>
#include <optional>
#include <random>

// One student taking one test once: the drawn order of questions, the current
// position, the answers given, the moves with their rules, the time limit and
// the clock. It presents itself through an AttemptDisplay.
class Attempt {
public:
    // What continuing an interrupted attempt needs of it.
    struct Kept {
        std::array<int, MaxQuestions + 1> poryadok{}; // positions 1..Kol
        std::array<TOtvet, MaxQuestions + 1> otvety{}; // positions 1..DanoOtvetov
        int tek = 1;
        int danoOtvetov = 1;
        int selected = 1;
        qint64 clockSeconds = 0;
    };

    explicit Attempt(AttemptDisplay &display);
    // A fixed seed makes the draw repeatable in tests.
    Attempt(AttemptDisplay &display, std::uint32_t seed);

    // Reads the test file and checks that it can be taken. Returns the text of
    // the error box when it cannot; the attempt then stays unstarted.
    std::optional<QString> loadTest(const QString &path);
    // The same checks on a test already read: the one the attempt's keeper
    // shows, whose right answers are left out.
    std::optional<QString> takeTest(const TTest &test);
    // The same on a test the caller read from path.
    std::optional<QString> takeTest(const TTest &test, const QString &path);
    // Draws the order, presents position 1 and starts the clock.
    void begin();
    // The same with the order drawn elsewhere (positions 1..Kol).
    void begin(const std::array<int, MaxQuestions + 1> &order);
    // Takes up a kept attempt instead of drawing: the same order and answers,
    // the position and the selection it had, its clock at the time kept.
    void resume(const Kept &kept);

    void Generator();
    void VyvodVopros();
    int TekOtvetClick();
    void ZapisOtveta();
    bool WarnEndTest();

    void SpeedButtonNextClick();
    void SpeedButtonPredClick();
    void SpeedButton2Click(int tag);
    void TimerTestTimer();

    // The end of the test once the student has confirmed it: stops the clock,
    // completes the result record and records the answer at the current position.
    void endTest(const QString &fam, const QString &name, const QString &otch,
                 const QDateTime &now);

    // The clock set to a count of seconds kept elsewhere, without showing it.
    void setClockSeconds(qint64 seconds);
    // The time limit has been reached, whatever this clock says: every move
    // is refused from now on.
    void timeRanOut();

    bool clockRunning() const { return m_clockRunning; }
    qint64 clockSeconds() const { return Chasy * 3600 + Minuty * 60 + Sekundy; }
    // The variant selected on screen now, without reading it into TekOtvet.
    int selectedVariant() const;
    // Whether variant k of the question at the current position has text: an
    // empty variant is never an answer.
    bool variantHasText(int k) const;
    const TTest &test() const { return m_test; }
    const TRezult &rezult() const { return m_rezult; }
    TRezult &rezult() { return m_rezult; }
    int poryadok(int position) const { return m_poryadok.at(position); }

    // The state the moves work on, named as the rules name it.
    int Tek = 0;
    int DanoOtvetov = 0;
    int TekOtvet = 0;
    int OtvedenoMinut = 0;
    int ProshloMinut = 0;
    int Sekundy = 0;
    int Minuty = 0;
    qint64 Chasy = 0;

private:
    void present();
    void highlightOnlyPass();
    void presentQuestionArea(const TVopros &q);
    void setClock(bool running);
    QString clockText() const;
    QString fileName() const;

    AttemptDisplay &m_display;
    std::mt19937 m_random;
    TTest m_test = zeroRecord<TTest>();
    TRezult m_rezult = zeroRecord<TRezult>();
    std::array<int, MaxQuestions + 1> m_poryadok{}; // position 1..Kol
    QString m_path;
    bool m_clockRunning = false;
    // Keep the presentation of a position and the number buttons' handler from
    // calling each other: one is set while a jump presents, the other while a
    // presentation asks for the highlight alone.
    bool m_showingByJump = false;
    bool m_highlightOnly = false;
};
