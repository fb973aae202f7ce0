#pragma once

#include "FileIdentity.h"
#include "Records.h"
#include "TestRulesFile.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class EditorView;
enum class QuestionFormat;

// The test being written and the editing rules around it: one TTest record for
// the whole run, one question of it shown in the view at a time. Every change
// of a text box is stored into question Tek at once; moving forward and
// jumping validate the question shown first, moving back does not.
class EditorModel {
public:
    explicit EditorModel(EditorView &view);

    // The state beside the record. 1 <= Tek <= Vsego <= 80 holds after every
    // operation, after a load too.
    TTest Test;
    int Tek = 1;             // number of the question shown
    int Vsego = 1;           // questions 1..Vsego make up the test
    int TekOtvet = 1;        // number of the selected radio button
    bool Obnovlenie = false; // true while Next, Back or a load refresh the number row

    // Start values, run when the window is first shown.
    void FormShow();

    // The five text boxes' change handlers.
    void MemoVoprosChange();
    void MemoVariant1Change();
    void MemoVariant2Change();
    void MemoVariant3Change();
    void MemoVariant4Change();
    void memoChange(int box);

    // Any of the four radio buttons was selected; also called directly.
    void RadioButton1Click();

    void ButtonPictureClick();
    bool Proverka();
    void ButtonNextClick();
    void ButtonPredClick();

    // Number button `tag` was clicked. With Obnovlenie set it only refreshes
    // the number row.
    void SpeedButton2Click(int tag);

    // Save; true when the test was written to a test file. An export to GIFT
    // or Aiken gives false: it saves no test and changes no unsaved state.
    bool N1Click();
    // Load.
    void N4Click();
    // Exit from the main menu and from the context menu.
    void N5Click();
    void N3Click();
    // The window is about to close; canClose false keeps it open.
    void FormCloseQuery(bool &canClose);

    // The test's rules («Правила теста…»): what the dialog starts from and
    // shows, and the teacher's choice in it. They go beside the test file at
    // each save.
    const TestRulesFile &testRules() const { return m_rules; }
    void chooseRules(const TestRules &rules);

    // True when the test differs from what it was at start, after the last
    // load or after the last save; its rules count.
    bool isChanged() const;

    // The count of questions a save writes: Vsego, less one when question
    // Vsego has no text or no variant.
    int writtenCount() const;

    // The name proposed by the save dialog: Tests/<name>.tst.
    QString defaultFileName() const;

private:
    struct Snapshot {
        QByteArray record;
        int writtenCount = 0;
        QString name;
        QString kol;
        QString kolMin;
        std::optional<TestRules> rules;

        bool operator==(const Snapshot &) const = default;
    };

    ShortStr<255> &field(int box);
    void storeBox(int box);
    void storeBoxes();
    QString shownText(int n, int box) const;
    QStringList unencodableTexts(int count) const;
    void showQuestion(int n);
    void refreshNumberRow();
    void refreshNumberRowByHandler();
    void showTekNomer();
    void showVsego();
    bool toInteger(const QString &text, int &value);
    bool askToSaveChanges();
    // A GIFT or Aiken file chosen in the Load or Save dialog
    // (EditorQuestionFiles.cpp).
    void importQuestions(const QString &path, QuestionFormat format);
    void exportQuestions(QString path, QuestionFormat format);
    // Before a save replaces a question file whose load left questions out:
    // asks, No by default; true when the save may go on.
    bool mayReplaceQuestionFile(const QString &path);
    Snapshot snapshot() const;
    void takeSnapshot();
    // Writes the rules beside the test about to be saved at path; false,
    // with the teacher told, when the save must stop.
    bool saveRulesBeside(const QString &path);

    EditorView &m_view;
    Snapshot m_saved;
    TestRulesFile m_rules;
    // Texts typed with characters that Windows-1251 lacks, as typed, by
    // question and box: the record holds "?" for them, the box keeps showing
    // them, and a save is refused until they are changed.
    QHash<int, QString> m_unencodable;
    // Question files loaded in this run with questions left out, and how many.
    QHash<FileIdentity, int> m_leftOutOnLoad;
};
