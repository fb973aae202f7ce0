#pragma once

#include "TestRules.h"

#include <QString>

#include <optional>

// The rules of the test being edited, kept beside its record: read from the
// rules file beside the test file loaded, set by the teacher in «Правила
// теста…», written beside the test file when the test is saved.
class TestRulesFile {
public:
    // Reads the rules file beside the test file just loaded. A test without
    // one has no rules: a practice test. A file there that cannot be taken
    // leaves no rules and a fault; the teacher's message for it is returned,
    // empty when there is none.
    QString load(const QString &testPath);
    // A test in no file yet (imported from questions): no rules, no fault.
    void clear();

    // None: the test has no rules file and the teacher has set none.
    const std::optional<TestRules> &rules() const { return m_rules; }
    // What the dialog starts from: the rules, else «Тренировка».
    TestRules shown() const;
    // The fault of the file the load found, naming it; empty once the
    // teacher has set the rules.
    const QString &fault() const { return m_fault; }

    // The teacher's choice in the dialog.
    void choose(const TestRules &rules);

    // Writes the rules file beside the test about to be saved at testPath
    // (another name than the one loaded too: the rules go along). Throws
    // FileError.
    void writeBeside(const QString &testPath) const;

private:
    std::optional<TestRules> m_rules;
    QString m_fault;
};

// "Экзамен" or "Тренировка" for rules that are a preset, else empty.
QString presetName(const TestRules &rules);
