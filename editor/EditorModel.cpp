#include "EditorModel.h"

#include "EditorView.h"
#include "FileDialog.h"
#include "FileNames.h"
#include "MessageBox.h"
#include "ProgramDir.h"
#include "QuestionFileChoice.h"
#include "RecordFile.h"
#include "TextFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

const QString WindowCaption = QStringLiteral("Программа создания тестов");
// The picture dialog's two entries, .jpg files and .jpeg files.
const QList<FileDialog::Filter> PictureFilters{
    {QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("*.jpg")},
    {QStringLiteral("JPEG Image File (*.jpeg)"), QStringLiteral("*.jpeg")}};

constexpr int MaxMinutes = 255; // KolMin is one byte in the file

} // namespace

EditorModel::EditorModel(EditorView &view) : Test(zeroRecord<TTest>()), m_view(view)
{
}

// ---------------------------------------------------------------------------
// Start

void EditorModel::FormShow()
{
    Tek = 1;
    Vsego = 1;
    m_view.setKolText(QStringLiteral("0"));
    m_view.setVsegoText(QStringLiteral("1"));
    TekOtvet = 1;
    m_view.setTekNomerText(QStringLiteral("1"));
    // RadioButton1 is selected from the start: it turns red and question 1's
    // correct answer becomes 1. The number row already shows button 1 highlighted.
    RadioButton1Click();
    Obnovlenie = false;
    takeSnapshot();
}

// ---------------------------------------------------------------------------
// The binding of the five text boxes to question Tek

ShortStr<255> &EditorModel::field(int box)
{
    TVopros &q = Test.vopros(Tek);
    return box == EditorView::VoprosBox ? q.Vopros : q.variant(box);
}

namespace {

int fieldKey(int n, int box)
{
    return n * EditorView::BoxCount + box;
}

} // namespace

void EditorModel::storeBox(int box)
{
    // The whole text of the box, cut to 255 bytes by the field itself.
    const QString text = m_view.memoText(box);
    field(box).assign(text);
    if (Cp1251::unrepresentable(text).isEmpty())
        m_unencodable.remove(fieldKey(Tek, box));
    else
        m_unencodable.insert(fieldKey(Tek, box), ShortStr<255>::storedPart(text));
}

QString EditorModel::shownText(int n, int box) const
{
    const TVopros &q = Test.vopros(n);
    return m_unencodable.value(fieldKey(n, box),
                               (box == EditorView::VoprosBox ? q.Vopros : q.variant(box)).text());
}

void EditorModel::memoChange(int box)
{
    storeBox(box);
}

void EditorModel::MemoVoprosChange()
{
    memoChange(EditorView::VoprosBox);
}

void EditorModel::MemoVariant1Change()
{
    memoChange(1);
}

void EditorModel::MemoVariant2Change()
{
    memoChange(2);
}

void EditorModel::MemoVariant3Change()
{
    memoChange(3);
}

void EditorModel::MemoVariant4Change()
{
    memoChange(4);
}

void EditorModel::storeBoxes()
{
    for (int box = 0; box < EditorView::BoxCount; ++box)
        storeBox(box);
    Test.vopros(Tek).PravOtvet = TekOtvet;
}

// ---------------------------------------------------------------------------
// The correct answer and the picture

void EditorModel::RadioButton1Click()
{
    const int checked = m_view.checkedRadio();
    for (int k = 1; k <= VariantCount; ++k) {
        m_view.setRadioRed(k, k == checked);
        if (k == checked)
            TekOtvet = k;
    }
    Test.vopros(Tek).PravOtvet = TekOtvet;
}

void EditorModel::ButtonPictureClick()
{
    const QString path = FileDialog::getOpenFileName(m_view.dialogParent(),
                                                     QStringLiteral("Загрузить рисунок"),
                                                     pictureDir() + QLatin1Char('/'), PictureFilters);
    if (path.isEmpty())
        return;

    m_view.setMemoText(EditorView::VoprosBox, QString());
    // The bare file name, whichever separator the path uses.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')),
                                   path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(cut + 1);
    m_view.setMemoText(EditorView::VoprosBox, name);
    storeBox(EditorView::VoprosBox);

    // The name is kept as chosen; the runner shows a picture only for a name
    // holding ".jpg" in small letters, and shows any other name as text.
    if (!namesPicture(Test.vopros(Tek).Vopros)) {
        MessageBox::message(
            m_view.dialogParent(),
            QStringLiteral("Программа тестирования показывает рисунок, только если имя файла "
                           "содержит «.jpg» маленькими буквами. Вместо рисунка «%1» ученик "
                           "увидит это имя как текст вопроса. Переименуйте файл так, чтобы его "
                           "имя оканчивалось на «.jpg», и выберите рисунок снова.")
                .arg(name));
    }
}

// ---------------------------------------------------------------------------
// Validation and the three moves

bool EditorModel::Proverka()
{
    QWidget *parent = m_view.dialogParent();
    if (m_view.memoText(EditorView::VoprosBox).isEmpty()) {
        MessageBox::message(parent, QStringLiteral("Введите вопрос!"));
        return false;
    }
    bool anyVariant = false;
    for (int k = 1; k <= VariantCount; ++k)
        anyVariant = anyVariant || !m_view.memoText(k).isEmpty();
    if (!anyVariant) {
        MessageBox::message(parent, QStringLiteral("Задайте хоть один вариант ответа!"));
        return false;
    }
    if (m_view.memoText(TekOtvet).isEmpty()) {
        MessageBox::message(
            parent, QStringLiteral("Вы не заполнили поле (вариант ответа) для правильного ответа !"));
        return false;
    }
    return true;
}

void EditorModel::showQuestion(int n)
{
    // Each text is copied out before the box's change handler stores it back.
    for (int box = 0; box < EditorView::BoxCount; ++box)
        m_view.setMemoText(box, shownText(n, box));
    const int prav = Test.vopros(n).PravOtvet;
    if (prav >= 1 && prav <= VariantCount)
        m_view.checkRadio(prav);
}

void EditorModel::refreshNumberRow()
{
    for (int n = 1; n <= MaxQuestions; ++n)
        m_view.setNumberButtonHighlighted(n, false);
    m_view.setNumberButtonHighlighted(Tek, true);
    showVsego();
}

void EditorModel::refreshNumberRowByHandler()
{
    // Next, Back and the load run the number buttons' handler in its
    // refresh-only mode.
    Obnovlenie = true;
    SpeedButton2Click(Tek);
    Obnovlenie = false;
}

void EditorModel::showTekNomer()
{
    m_view.setTekNomerText(QString::number(Tek));
}

void EditorModel::showVsego()
{
    m_view.setVsegoText(QString::number(Vsego));
}

void EditorModel::ButtonNextClick()
{
    if (!Proverka())
        return;
    if (Tek >= MaxQuestions) {
        MessageBox::message(m_view.dialogParent(),
                            QStringLiteral("Текущий номер вопроса = %1,макс.кол-во вопросов = 80!")
                                .arg(Tek));
        return;
    }
    storeBoxes();
    ++Tek;
    if (Vsego < Tek && Vsego < MaxQuestions) {
        // A new question: blank boxes, blank fields, variant 1 proposed.
        for (int box = 0; box < EditorView::BoxCount; ++box)
            m_view.setMemoText(box, QString());
        for (int box = 0; box < EditorView::BoxCount; ++box)
            storeBox(box);
        ++Vsego;
        m_view.checkRadio(1);
    } else {
        showQuestion(Tek);
    }
    refreshNumberRowByHandler();
    RadioButton1Click();
    showTekNomer();
    showVsego();
}

void EditorModel::ButtonPredClick()
{
    if (Tek < 2) {
        MessageBox::message(m_view.dialogParent(),
                            QStringLiteral("Текущий номер вопроса = %1. Это самый первый вопрос !")
                                .arg(Tek));
        return;
    }
    storeBoxes();
    bool noVariant = true;
    for (int k = 1; k <= VariantCount; ++k)
        noVariant = noVariant && m_view.memoText(k).isEmpty();
    // An unfilled last question drops out of the count.
    if (Tek == Vsego && (m_view.memoText(EditorView::VoprosBox).isEmpty() || noVariant))
        --Vsego;
    --Tek;
    showQuestion(Tek);
    refreshNumberRowByHandler();
    RadioButton1Click();
    showTekNomer();
}

void EditorModel::SpeedButton2Click(int tag)
{
    if (Obnovlenie) {
        refreshNumberRow();
        return;
    }
    if (tag < 1 || tag > MaxQuestions)
        return;
    if (!Proverka())
        return;
    if (std::abs(tag - Tek) > 1 || tag - Vsego > 1) {
        MessageBox::message(m_view.dialogParent(), QStringLiteral("Задавайте вопросы по порядку!"));
        return;
    }
    const QString kolText = m_view.kolText();
    int kol = 0;
    if (!toInteger(kolText, kol))
        return;
    if (Tek > kol) {
        MessageBox::message(m_view.dialogParent(),
                            QStringLiteral("Кол-во вопросов для прохождения теста задано %1 !")
                                .arg(kolText));
        return;
    }
    Tek = tag;
    if (Vsego < Tek && Vsego < MaxQuestions)
        ++Vsego;
    showTekNomer();
    showVsego();
    // A question beyond the former count shows what the record holds for it.
    showQuestion(Tek);
    refreshNumberRow();
    RadioButton1Click();
}

bool EditorModel::toInteger(const QString &text, int &value)
{
    bool ok = false;
    value = text.toInt(&ok, 10);
    if (!ok)
        MessageBox::error(m_view.dialogParent(),
                          QStringLiteral("«%1» не является целым числом.").arg(text));
    return ok;
}

// ---------------------------------------------------------------------------
// Saving and loading

QStringList EditorModel::unencodableTexts(int count) const
{
    QStringList lost;
    if (const QString name = Cp1251::unrepresentable(m_view.nameText()); !name.isEmpty())
        lost << QStringLiteral("Название теста: ") + Cp1251::describe(name);
    for (int n = 1; n <= count; ++n) {
        for (int box = 0; box < EditorView::BoxCount; ++box) {
            const auto typed = m_unencodable.constFind(fieldKey(n, box));
            if (typed == m_unencodable.cend())
                continue;
            const QString where = box == EditorView::VoprosBox
                                      ? QStringLiteral("текст вопроса")
                                      : QStringLiteral("вариант %1").arg(box);
            lost << QStringLiteral("Вопрос %1, %2: %3")
                        .arg(n)
                        .arg(where, Cp1251::describe(Cp1251::unrepresentable(*typed)));
        }
    }
    return lost;
}

int EditorModel::writtenCount() const
{
    const TVopros &last = Test.vopros(Vsego);
    bool noVariant = true;
    for (int k = 1; k <= VariantCount; ++k)
        noVariant = noVariant && last.variant(k).isEmpty();
    return last.Vopros.isEmpty() || noVariant ? Vsego - 1 : Vsego;
}

QString EditorModel::defaultFileName() const
{
    // The name box lets no such character in; a name loaded from a foreign
    // file may still hold one, and must not lead out of Tests.
    return testsDir() + QLatin1Char('/') + safeFileName(m_view.nameText())
           + QStringLiteral(".tst");
}

bool EditorModel::N1Click()
{
    QWidget *parent = m_view.dialogParent();
    if (m_view.kolMinText().isEmpty()) {
        MessageBox::message(parent, QStringLiteral("Введите кол-во минут на 1 вопрос !"));
        return false;
    }
    if (m_view.nameText().isEmpty()) {
        MessageBox::message(parent, QStringLiteral("Введите название теста !"));
        return false;
    }
    if (m_view.kolText().isEmpty()) {
        MessageBox::message(parent,
                            QStringLiteral("Введите кол-во вопросов для прохождения теста !"));
        return false;
    }
    const int count = writtenCount();
    int kol = 0;
    if (!toInteger(m_view.kolText(), kol))
        return false;
    if (kol > count) {
        MessageBox::message(parent, QStringLiteral("Вы задали кол-во вопросов для прохождения "
                                                   "теста больше, чем создали вопросов !"));
        return false;
    }
    // The header holds single bytes: a number that does not fit is refused
    // rather than cut to its low 8 bits. The count check above already keeps
    // Kol within the questions entered, which are at most 80.
    if (kol < 0 || kol > MaxQuestions) {
        MessageBox::message(parent, QStringLiteral("Кол-во вопросов для прохождения теста должно "
                                                   "быть от 0 до 80 !"));
        return false;
    }
    int kolMin = 0;
    if (!toInteger(m_view.kolMinText(), kolMin))
        return false;
    if (kolMin < 0 || kolMin > MaxMinutes) {
        MessageBox::message(parent,
                            QStringLiteral("Кол-во минут на тест должно быть от 0 до 255 !"));
        return false;
    }
    // The file holds single-byte Windows-1251: a character it lacks would be
    // saved as "?". The author is told where, and nothing is saved.
    if (const QStringList lost = unencodableTexts(count); !lost.isEmpty()) {
        MessageBox::message(parent, QStringLiteral("В тесте есть знаки, которые нельзя сохранить "
                                                   "в файле теста (в его кодировке Windows-1251 "
                                                   "их нет):\n")
                                        + lost.join(QLatin1Char('\n'))
                                        + QStringLiteral("\nЗамените их другими знаками и "
                                                         "сохраните тест снова."));
        return false;
    }

    const TTest unfilled = Test; // an export leaves the record as it was
    Test.VsegoVopros = static_cast<std::uint8_t>(count);
    Test.Kol = static_cast<std::uint8_t>(kol);
    Test.NameTest.assign(m_view.nameText());
    Test.KolMin = static_cast<std::uint8_t>(kolMin);

    const FileDialog::Choice choice =
        FileDialog::save(parent, QString(), testsDir() + QLatin1Char('/'), defaultFileName(),
                         testDialogFilters(), QStringLiteral("tst"));
    QString path = choice.path;
    if (path.isEmpty())
        return false;
    if (const QuestionFormat format = formatOfChoice(choice); format != QuestionFormat::Test) {
        exportQuestions(path, format);
        Test = unfilled;
        return false;
    }
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QStringLiteral(".tst");
    if (!mayReplaceQuestionFile(path))
        return false;
    if (!saveRulesBeside(path))
        return false;
    try {
        writeTest(path, Test);
    } catch (const FileError &e) {
        MessageBox::error(parent, e.boxText());
        return false;
    }
    takeSnapshot();
    MessageBox::message(parent, QStringLiteral("Данные сохранены !"));
    return true;
}

void EditorModel::N4Click()
{
    if (!askToSaveChanges())
        return;
    QWidget *parent = m_view.dialogParent();
    const FileDialog::Choice choice = FileDialog::open(
        parent, QStringLiteral("Загрузить файл теста"), testsDir() + QLatin1Char('/'), testDialogFilters());
    const QString path = choice.path;
    if (path.isEmpty())
        return;
    if (const QuestionFormat format = formatOfChoice(choice); format != QuestionFormat::Test) {
        importQuestions(path, format);
        return;
    }
    try {
        readTest(path, Test); // leaves the record as it was on failure
    } catch (const FileError &e) {
        MessageBox::error(parent, e.boxText());
        return;
    }
    m_unencodable.clear();
    const QString rulesFault = m_rules.load(path);

    m_view.setNameText(Test.NameTest.text());
    // A count of 0 or above 80 is brought into the range the moves assume.
    Vsego = std::clamp(int(Test.VsegoVopros), 1, MaxQuestions);
    showVsego();
    m_view.setKolText(QString::number(Test.Kol));
    m_view.setKolMinText(QString::number(Test.KolMin));
    Tek = 1;
    m_view.setTekNomerText(QStringLiteral("1"));
    showQuestion(1);
    refreshNumberRowByHandler();
    RadioButton1Click();
    takeSnapshot();
    if (!rulesFault.isEmpty())
        MessageBox::message(parent, rulesFault);
}

// ---------------------------------------------------------------------------
// The test's rules

void EditorModel::chooseRules(const TestRules &rules)
{
    m_rules.choose(rules);
}

bool EditorModel::saveRulesBeside(const QString &path)
{
    QWidget *parent = m_view.dialogParent();
    const QString rulesName = QFileInfo(TestRules::pathFor(path)).fileName();
    if (!m_rules.fault().isEmpty()) {
        // Saved as it is, the test would keep a file the testing program
        // refuses, or lose the teacher's rules under its new name.
        MessageBox::message(parent, m_rules.fault()
                                        + QStringLiteral("\nТест не сохранён. Выберите правила в "
                                                         "меню «Правила теста…» и сохраните тест "
                                                         "снова."));
        return false;
    }
    // The rules go first: the small file in the same folder fails where the
    // test would, before anything has changed.
    try {
        m_rules.writeBeside(path);
    } catch (const FileError &e) {
        // A file-size limit refuses the write as a full disk would.
        const QString cause = e.systemError() == EFBIG
                                  ? QStringLiteral("превышен допустимый размер файла")
                                  : TextFile::causeText(e);
        MessageBox::error(parent, QStringLiteral("Файл правил «%1» не записан: %2. Тест не "
                                                 "сохранён.")
                                      .arg(rulesName, cause));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Exit and unsaved changes

void EditorModel::N5Click()
{
    m_view.closeWindow();
}

void EditorModel::N3Click()
{
    N5Click();
}

void EditorModel::FormCloseQuery(bool &canClose)
{
    canClose = askToSaveChanges();
}

bool EditorModel::askToSaveChanges()
{
    if (!isChanged())
        return true;
    // Enter saves: No is the answer that loses the changes.
    switch (MessageBox::askYesNoCancel(m_view.dialogParent(), WindowCaption,
                                       QStringLiteral("Сохранить изменения в тесте?"),
                                       MessageBox::Answer::Yes)) {
    case MessageBox::Answer::Yes:
        return N1Click();
    case MessageBox::Answer::No:
        return true;
    default:
        return false;
    }
}

EditorModel::Snapshot EditorModel::snapshot() const
{
    return {QByteArray(reinterpret_cast<const char *>(&Test), sizeof Test), writtenCount(),
            m_view.nameText(), m_view.kolText(), m_view.kolMinText(), m_rules.rules()};
}

void EditorModel::takeSnapshot()
{
    m_saved = snapshot();
}

bool EditorModel::isChanged() const
{
    return !(snapshot() == m_saved);
}
