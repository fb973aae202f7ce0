// The editor's side of GIFT and Aiken files: what Load does with one chosen in
// its dialog, and what Save does when the test goes into one.

#include "EditorModel.h"

#include "Cp1251.h"
#include "EditorView.h"
#include "MessageBox.h"
#include "QuestionFileChoice.h"
#include "QuestionFiles.h"
#include "RecordFile.h"
#include "RecordFit.h"
#include "RussianNumber.h"
#include "TextFile.h"

#include <QFileInfo>

namespace {

void showSummary(QWidget *parent, const QString &caption, const QString &intro,
                 const QStringList &notes)
{
    if (notes.isEmpty())
        MessageBox::message(parent, intro);
    else
        MessageBox::list(parent, caption, intro, notes);
}

// What the name box will hold and a save will not take as it stands.
void noteNameProblems(QuestionSet &set)
{
    if (const QString missing = Cp1251::unrepresentable(set.name); !missing.isEmpty())
        set.note(0, QStringLiteral("В названии теста есть знаки, которых нет в кодировке "
                                   "Windows-1251: %1. Исправьте название перед сохранением.")
                        .arg(Cp1251::describe(missing)));
    constexpr int NameCapacity = decltype(TTest::NameTest)::Capacity;
    if (set.name.size() > NameCapacity)
        set.note(0, QStringLiteral("Название теста длиннее %1 знаков: в файл теста попадут только "
                                   "первые %1.")
                        .arg(NameCapacity));
}

} // namespace

void EditorModel::importQuestions(const QString &path, QuestionFormat format)
{
    QWidget *parent = m_view.dialogParent();
    const QString caption = QStringLiteral("Загрузка вопросов");
    const QString fileName = QFileInfo(path).fileName();
    QuestionSet set;
    try {
        set = readQuestionFile(path, format);
    } catch (const FileError &e) {
        MessageBox::error(parent, QStringLiteral("Не удалось прочитать файл «%1»: %2.")
                                      .arg(fileName, TextFile::causeText(e)));
        return;
    }
    // A later save onto this file would lose what the load left out, even
    // when nothing of it was taken.
    if (const std::optional<FileIdentity> id = identityOf(path)) {
        if (set.leftOutCount() > 0)
            m_leftOutOnLoad.insert(*id, set.leftOutCount());
        else
            m_leftOutOnLoad.remove(*id);
    }
    if (set.questions.isEmpty()) {
        showSummary(parent, caption,
                    QStringLiteral("В файле «%1» нет ни одного вопроса, который можно загрузить в "
                                   "тест (формат %2). Тест в редакторе не изменён.")
                        .arg(fileName, formatName(format)),
                    set.noteTexts());
        return;
    }
    noteNameProblems(set);

    // A fresh record: the slots after the questions read hold nothing of the
    // test shown before, which a save would otherwise write along.
    const int count = int(set.questions.size());
    Test = zeroRecord<TTest>();
    m_unencodable.clear();
    m_rules.clear(); // a new test: the rules of the one shown before do not go with it
    putIntoTest(Test, set.questions);
    Test.Kol = static_cast<std::uint8_t>(count);

    // Shown as a test file's load shows it; the minutes are the teacher's to set.
    m_view.setNameText(set.name);
    Vsego = count;
    showVsego();
    m_view.setKolText(QString::number(count));
    m_view.setKolMinText(QString());
    Tek = 1;
    m_view.setTekNomerText(QStringLiteral("1"));
    showQuestion(1);
    refreshNumberRowByHandler();
    RadioButton1Click();
    // The test lies in no test file yet: it counts as changed until saved.
    m_saved = Snapshot();

    const int leftOut = set.leftOutCount();
    QString intro = QStringLiteral("Из файла «%1» (формат %2) загружено вопросов: %3")
                        .arg(fileName, formatName(format))
                        .arg(count);
    if (leftOut > 0)
        intro += QStringLiteral(", пропущено: %1").arg(leftOut);
    if (const int descriptions = set.descriptionCount(); descriptions > 0)
        intro += QStringLiteral(", описаний без вопроса: %1").arg(descriptions);
    intro += QStringLiteral(".\nЗадайте время на тест и сохраните тест.");
    showSummary(parent, caption, intro, set.noteTexts());
}

void EditorModel::exportQuestions(QString path, QuestionFormat format)
{
    QWidget *parent = m_view.dialogParent();
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += format == QuestionFormat::Gift ? QStringLiteral(".gift") : QStringLiteral(".txt");
    const QString fileName = QFileInfo(path).fileName();
    // The testing program offers students every file in Tests, and a student
    // who opens a question file there reads its right answers.
    if (liesInTests(path)) {
        MessageBox::message(parent,
                            QStringLiteral("Файл вопросов «%1» не записан: в папке Tests должны "
                                           "лежать только тесты, а файл вопросов там увидели бы "
                                           "ученики вместе с верными ответами. Сохраните его в "
                                           "другую папку, например в домашнюю.")
                                .arg(fileName));
        return;
    }

    QuestionSet set = questionsOfTest(Test, Test.VsegoVopros);
    set.name = m_view.nameText(); // whole, as the dialog proposes it
    const int total = int(set.questions.size()) + set.leftOutCount();
    auto nothingWritten = [&] {
        showSummary(parent, QStringLiteral("Запись вопросов"),
                    QStringLiteral("В тесте нет ни одного вопроса, который можно записать в "
                                   "формате %1. Файл «%2» не записан.")
                        .arg(formatName(format), fileName),
                    set.noteTexts());
    };
    if (set.questions.isEmpty()) {
        nothingWritten();
        return;
    }
    if (!mayReplaceQuestionFile(path))
        return;
    try {
        if (!writeQuestionFile(path, format, set)) {
            nothingWritten();
            return;
        }
    } catch (const FileError &e) {
        MessageBox::error(parent, QStringLiteral("Не удалось записать файл «%1»: %2.")
                                      .arg(fileName, TextFile::causeText(e)));
        return;
    }
    showSummary(parent, QStringLiteral("Запись вопросов"),
                QStringLiteral("В файл «%1» записано вопросов в формате %2: %3 из %4.")
                    .arg(fileName, formatName(format))
                    .arg(set.questions.size())
                    .arg(total),
                set.noteTexts());
}

bool EditorModel::mayReplaceQuestionFile(const QString &path)
{
    const std::optional<FileIdentity> id = identityOf(path);
    if (!id || !m_leftOutOnLoad.contains(*id))
        return true;
    const int lost = m_leftOutOnLoad.value(*id);
    const QString text =
        QStringLiteral("Из файла «%1» при загрузке пропущено: %2. Если записать тест на место "
                       "этого файла, в нём останутся только вопросы теста, а пропущенные будут "
                       "потеряны.\nЗаменить файл?")
            .arg(QFileInfo(path).fileName(),
                 russianCount(lost, QStringLiteral("вопрос"), QStringLiteral("вопроса"),
                              QStringLiteral("вопросов")));
    // Enter keeps the file: Yes loses the questions left out.
    if (MessageBox::askYesNo(m_view.dialogParent(), QStringLiteral("Замена файла вопросов"), text,
                             MessageBox::Answer::No)
        != MessageBox::Answer::Yes)
        return false;
    // The teacher has let them go: the file will hold only what is written.
    m_leftOutOnLoad.remove(*id);
    return true;
}
