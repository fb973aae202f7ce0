#pragma once

#include "Records.h"
#include "Protocol.h"
#include "ReportFiles.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

// The report on one attempt. As it opens it fills itself and computes the
// percentage into the result record; the attempt's keeper has written the
// text report and the results file, and the window tells what failed.
class TFormOtchet : public QDialog {
    Q_OBJECT
public:
    // shown is what the test's rules let the student see: with statuses, the
    // percentage is computed here; without them, rezult holds no marks and
    // the percentage (if any) comes as the keeper sent it.
    TFormOtchet(TRezult &rezult, QWidget *owner, const ReportFiles::Outcome &files = {},
                exam::Outcome shown = exam::Outcome::Statuses);

    QPushButton *ButtonExit;
    QListWidget *ListBoxResult;
    QLabel *LabelClient;
    QLabel *Label1;
    QLabel *LabelProcent;

    static void ListBoxResultKeyPress(QChar &key);

    // Where the two files went; empty when a file could not be written.
    const QString &resultsPath() const { return m_files.resultsPath; }
    const QString &textReportPath() const { return m_files.textReportPath; }

public slots:
    void FormShow();
    void ButtonExitClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TRezult &m_rezult;
    ReportFiles::Outcome m_files;
    exam::Outcome m_outcome;
    bool m_shown = false;
};
