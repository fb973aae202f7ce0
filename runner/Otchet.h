#pragma once

#include "Records.h"

#include <QDateTime>
#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

// The report on one attempt. As it opens it fills itself, computes the
// percentage into the result record, and writes the text report and the
// results file.
class TFormOtchet : public QDialog {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    TFormOtchet(TRezult &rezult, QWidget *owner, Clock clock = &QDateTime::currentDateTime);

    QPushButton *ButtonExit;
    QListWidget *ListBoxResult;
    QLabel *LabelClient;
    QLabel *Label1;
    QLabel *LabelProcent;

    static void ListBoxResultKeyPress(QChar &key);
    // A line the text report adds after its usual ones.
    void addReportLine(const QString &line) { m_addedLines << line; }

    // Where the two files went; empty when a file could not be written.
    const QString &resultsPath() const { return m_resultsPath; }
    const QString &textReportPath() const { return m_textReportPath; }

signals:
    // The result record is on disk, at path; the text report comes after.
    void resultsWritten(const QString &path);

public slots:
    void FormShow();
    void ButtonExitClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TRezult &m_rezult;
    Clock m_clock;
    bool m_shown = false;
    QString m_resultsPath;
    QString m_textReportPath;
    QStringList m_addedLines;
};
