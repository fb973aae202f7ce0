/*
 * Runs one pass through a test: it validates the test, draws the question order, presents
 * positions, records answers and keeps the clock. A takeTest or loadTest that returned no error
 * must come before begin or resume, since the draw and the position lookups rely on its range
 * checks. A move then goes through the time gate in WarnEndTest, stores the answer with
 * ZapisOtveta, changes Tek and redraws with VyvodVopros. Two flags keep the redraw and the
 * number-button handler from calling each other in a loop. The selected variant is read back from
 * the display, not tracked here.
 */
#include "Attempt.h"

#include "DateTimeValue.h"
#include "ProgramDir.h"
#include "FileNames.h"
#include "RecordFile.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace {

// Four words of entropy go through seed_seq, which spreads them over the generator's whole state.
std::mt19937 seededFromEntropy()
{
    std::random_device entropy;
    std::seed_seq seed{entropy(), entropy(), entropy(), entropy()};
    return std::mt19937(seed);
}

const QString TimeIsUp = QStringLiteral("Извините, но время тестирования истекло !");

} // namespace

Attempt::Attempt(AttemptDisplay &display) : m_display(display), m_random(seededFromEntropy())
{
}

Attempt::Attempt(AttemptDisplay &display, std::uint32_t seed) : m_display(display), m_random(seed)
{
}

QString Attempt::fileName() const
{
    return QFileInfo(m_path).fileName();
}

std::optional<QString> Attempt::loadTest(const QString &path)
{
    m_path = path;
    TTest test = zeroRecord<TTest>();
    // On a read failure the function leaves before takeTest, so m_test keeps its former content;
    // only m_path has changed.
    try {
        readTest(path, test);
    } catch (const FileError &e) {
        return e.boxText();
    }
    return takeTest(test);
}

std::optional<QString> Attempt::takeTest(const TTest &test, const QString &path)
{
    m_path = path;
    return takeTest(test);
}

std::optional<QString> Attempt::takeTest(const TTest &test)
{
    m_showingByJump = false;
    m_highlightOnly = false;
    m_test = test;

    // A test that cannot be taken is refused here, before anything is drawn:
    // the draw could never finish, or positions would lie outside the record.
    const int vsego = m_test.VsegoVopros;
    const int kol = m_test.Kol;
    if (vsego < 1 || vsego > MaxQuestions) {
        return QStringLiteral("Тест «%1» нельзя пройти: в нём записано вопросов %2, "
                              "а должно быть от 1 до %3. Выберите другой файл теста.")
            .arg(fileName())
            .arg(vsego)
            .arg(MaxQuestions);
    }
    // A test with 30 questions may ask for 1 to 30 of them. Asking for 31 would leave the draw
    // without a distinct question for the last position.
    if (kol < 1 || kol > vsego) {
        return QStringLiteral("Тест «%1» нельзя пройти: кол-во вопросов для прохождения "
                              "теста (%2) должно быть от 1 до %3. Выберите другой файл теста.")
            .arg(fileName())
            .arg(kol)
            .arg(vsego);
    }

    OtvedenoMinut = m_test.KolMin;
    ProshloMinut = 0;
    return std::nullopt;
}

void Attempt::begin()
{
    Generator();
    present();
}

void Attempt::begin(const std::array<int, MaxQuestions + 1> &order)
{
    // The order is taken over unchecked. Its entries must be question numbers of this test,
    // counted from 1; index 0 is unused.
    for (int p = 1; p <= m_test.Kol; ++p)
        m_poryadok[p] = order[p];
    present();
}

void Attempt::present()
{
    // Both start at 1 because DanoOtvetov counts positions reached, the current one included, not
    // answers recorded.
    Tek = 1;
    DanoOtvetov = 1;
    VyvodVopros();
    setClock(true);
}

void Attempt::resume(const Kept &kept)
{
    // The order and the answers go in first, because VyvodVopros below looks up the question and
    // its recorded answer through them.
    for (int p = 1; p <= m_test.Kol; ++p)
        m_poryadok[p] = kept.poryadok[p];
    for (int p = 1; p <= kept.danoOtvetov; ++p)
        m_rezult.otvet(p) = kept.otvety[p];
    Tek = kept.tek;
    DanoOtvetov = kept.danoOtvetov;
    setClockSeconds(kept.clockSeconds);
    m_display.showTime(clockText());
    // Taking the attempt up is no move: the position and its highlight are
    // shown without the time-limit gate, and a clock whose time ran out stays
    // stopped for the end that follows at once.
    m_showingByJump = true;
    VyvodVopros();
    m_showingByJump = false;
    m_display.highlightNumberButton(Tek);
    // The selection on screen when it was kept, which may differ from the
    // answer recorded there when the position was last left.
    TekOtvet = kept.selected;
    m_display.selectVariant(kept.selected);
    setClock(OtvedenoMinut > ProshloMinut);
}

// Splits the seconds for display and derives the whole minutes that the time limit is checked
// against. For 3725 seconds this gives 1 hour, 2 minutes, 5 seconds and ProshloMinut 62.
void Attempt::setClockSeconds(qint64 seconds)
{
    Chasy = seconds / 3600;
    Minuty = int(seconds / 60 % 60);
    Sekundy = int(seconds % 60);
    ProshloMinut = int(std::min<qint64>(seconds / 60, std::numeric_limits<int>::max()));
}

void Attempt::timeRanOut()
{
    // The larger value is kept, so minutes already past the limit are not reduced. WarnEndTest
    // refuses as soon as the two are equal.
    ProshloMinut = std::max(ProshloMinut, OtvedenoMinut);
}

// TekOtvet is the fallback when the display reports no variant on. Unlike TekOtvetClick, this
// leaves TekOtvet unchanged.
int Attempt::selectedVariant() const
{
    int on = TekOtvet;
    for (int k = 1; k <= VariantCount; ++k) {
        if (m_display.isVariantOn(k))
            on = k;
    }
    return on;
}

void Attempt::Generator()
{
    // Positions 1..Kol take a uniformly random selection of distinct
    // questions in random order: the start of a Fisher-Yates shuffle.
    std::vector<int> questions(m_test.VsegoVopros);
    std::iota(questions.begin(), questions.end(), 1);
    for (int i = 0; i < m_test.Kol; ++i) {
        // The range starts at i, so numbers already placed cannot be drawn again. With 5 questions
        // and i = 2, the pick is among indexes 2 to 4, and the swap moves the chosen number to
        // position 3.
        std::uniform_int_distribution<int> pick(i, int(questions.size()) - 1);
        std::swap(questions[i], questions[pick(m_random)]);
        m_poryadok[i + 1] = questions[i];
    }
}

void Attempt::presentQuestionArea(const TVopros &q)
{
    const QString text = q.Vopros.text();
    if (!namesPicture(q.Vopros)) {
        m_display.showQuestionText(text);
        return;
    }
    const QString path = picturePath(pictureDir(), text);
    // An empty reason means the picture is on screen. An empty path gets its own reason without
    // asking the display.
    const QString why = path.isEmpty()
                            ? QStringLiteral("рисунок должен лежать в папке Picture")
                            : m_display.showPicture(path);
    if (why.isEmpty())
        return;
    // The position is still presented completely: the student sees which
    // picture is missing and can answer or move on.
    m_display.showQuestionText(QStringLiteral("Рисунок не найден: ") + text);
    m_display.showError(QStringLiteral("Не удалось показать рисунок «%1»: %2.")
                            .arg(path.isEmpty() ? text : path, why));
}

void Attempt::VyvodVopros()
{
    const TVopros &q = m_test.vopros(m_poryadok.at(Tek));
    presentQuestionArea(q);
    for (int k = 1; k <= VariantCount; ++k)
        m_display.showVariant(k, q.variant(k).text());
    // Zero means no answer is recorded here yet. Nothing is selected then, so the variant chosen
    // at the previous position stays on.
    const int recorded = m_rezult.otvet(Tek).Otvet;
    if (recorded >= 1 && recorded <= VariantCount)
        m_display.selectVariant(recorded);
    // A selection carried over from the position before never lands on an
    // empty variant, which is no answer: the first variant with text takes it.
    if (const int on = selectedVariant(); on >= 1 && !variantHasText(on)) {
        for (int k = 1; k <= VariantCount; ++k) {
            if (variantHasText(k)) {
                m_display.selectVariant(k);
                break;
            }
        }
    }
    // Outside a jump or a resume, the highlight is requested through the number-button handler.
    // During a jump that handler is already running and highlights the button itself.
    if (!m_showingByJump)
        highlightOnlyPass();
    m_display.showCount(QStringLiteral("Дано ответов: ") + QString::number(DanoOtvetov));
}

bool Attempt::variantHasText(int k) const
{
    // The bounds are tested before the lookups, because at throws for an index outside the array.
    if (Tek < 1 || Tek > MaxQuestions || k < 1 || k > VariantCount)
        return false;
    const int q = m_poryadok.at(Tek);
    return q >= 1 && q <= MaxQuestions && m_test.vopros(q).variant(k).Length > 0;
}

int Attempt::TekOtvetClick()
{
    for (int k = 1; k <= VariantCount; ++k) {
        if (m_display.isVariantOn(k))
            TekOtvet = k;
    }
    return TekOtvet;
}

void Attempt::ZapisOtveta()
{
    TOtvet &entry = m_rezult.otvet(Tek);
    entry.NomerVoprosa = m_poryadok.at(Tek);
    // TekOtvetClick refreshes TekOtvet from the display, so it has to run before the comparison
    // with PravOtvet on the next line.
    entry.Otvet = TekOtvetClick();
    entry.Verno = m_test.vopros(entry.NomerVoprosa).PravOtvet == TekOtvet ? 1 : 0;
}

bool Attempt::WarnEndTest()
{
    // The limit works in whole minutes: with 20 allowed, moves pass at 19:59 and are refused from
    // 20:00.
    if (OtvedenoMinut > ProshloMinut)
        return false;
    setClock(false);
    m_display.showMessage(TimeIsUp);
    return true;
}

void Attempt::SpeedButtonNextClick()
{
    if (WarnEndTest())
        return;
    // At the last position nothing is recorded by this move; endTest stores that answer.
    if (Tek >= m_test.Kol) {
        m_display.showMessage(QStringLiteral("Спасибо, Вы ответили на все вопросы теста !"));
        return;
    }
    ZapisOtveta();
    ++Tek;
    // Only reaching a new furthest position raises the count. Going back from 4 to 2 and forward
    // to 3 leaves it at 4.
    if (Tek > DanoOtvetov)
        ++DanoOtvetov;
    VyvodVopros();
}

void Attempt::SpeedButtonPredClick()
{
    if (WarnEndTest())
        return;
    if (Tek < 2) {
        m_display.showMessage(QStringLiteral("Текущий номер вопроса = ") + QString::number(Tek)
                              + QStringLiteral(". Это самый первый вопрос !"));
        return;
    }
    // The answer must be stored while Tek still names the position being left.
    ZapisOtveta();
    --Tek;
    VyvodVopros();
}

void Attempt::SpeedButton2Click(int tag)
{
    if (WarnEndTest())
        return;
    if (!m_highlightOnly) {
        if (tag < 1 || tag > m_test.Kol)
            return; // only the buttons of positions 1..Kol are offered
        // A jump may go back any distance but only one step forward: from position 2, button 3
        // works and button 4 is refused.
        if (tag - Tek > 1) {
            m_display.showMessage(QStringLiteral("Отвечайте на вопросы по порядку!"));
            return;
        }
        ZapisOtveta();
        Tek = tag;
        if (Tek > DanoOtvetov)
            DanoOtvetov = Tek;
        m_showingByJump = true;
        VyvodVopros();
        m_showingByJump = false;
    }
    // Both ways through the handler end here, so a highlight-only call marks the button without
    // recording or moving.
    m_display.highlightNumberButton(Tek);
}

void Attempt::highlightOnlyPass()
{
    m_highlightOnly = true;
    SpeedButton2Click(Tek);
    m_highlightOnly = false;
}

// Advances the clock by one second. ProshloMinut counts on where Minuty wraps: after 0 : 59 : 59
// come 1 : 0 : 0 and ProshloMinut 60. Reaching the limit does not stop the clock here; the next
// move does.
void Attempt::TimerTestTimer()
{
    ++Sekundy;
    if (Sekundy == 60) {
        Sekundy = 0;
        ++Minuty;
        ++ProshloMinut;
        if (Minuty == 60) {
            Minuty = 0;
            ++Chasy;
        }
    }
    m_display.showTime(clockText());
}

QString Attempt::clockText() const
{
    return QStringLiteral("%1 : %2 : %3").arg(Chasy).arg(Minuty).arg(Sekundy);
}

void Attempt::setClock(bool running)
{
    m_clockRunning = running;
    m_display.setClockRunning(running);
}

void Attempt::endTest(const QString &fam, const QString &name, const QString &otch,
                      const QDateTime &now)
{
    setClock(false);
    m_rezult.DanoOtvetov = DanoOtvetov;
    m_rezult.Fam.assign(fam);
    m_rezult.Name.assign(name);
    m_rezult.Otch.assign(otch);
    m_rezult.DataTest = toDateTimeValue(now);
    m_rezult.Vremya = durationValue(Chasy, Minuty, Sekundy);
    // Recorded without the time gate, so the variant on screen counts even when the limit has
    // passed.
    ZapisOtveta();
}
