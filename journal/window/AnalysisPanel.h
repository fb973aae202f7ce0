#pragma once

#include "Journal.h"

#include <QWidget>

class ChartBox;
class QComboBox;
class QLabel;
class QTableView;
class QuestionModel;

// The question analysis of one test over the attempts in the journal's filter,
// with the facility of its questions as a chart.
class AnalysisPanel : public QWidget {
    Q_OBJECT
public:
    explicit AnalysisPanel(QWidget *parent = nullptr);

    // The journal and the attempts the window shows; the journal outlives the panel's use of it.
    void setAttempts(const journal::Journal *journal, const QList<int> &attempts);

    int currentTest() const; // index in the catalog, -1 for none
    void selectTest(int test);

    QComboBox *ComboTest;
    QTableView *TableQuestions;
    QuestionModel *Model;
    QLabel *LabelSummary;
    ChartBox *BoxFacility;

private:
    void ComboTestChange();
    void fillTests();

    const journal::Journal *m_journal = nullptr;
    QList<int> m_attempts;
    QByteArray m_testKey; // the test chosen, kept across readings of the folders
};
