#pragma once

#include "Protocol.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The testing window's line to the attempt's keeper, the program
// zorvat-popytka beside the runner: one request, one reply.
class ExamLink {
public:
    static constexpr const char *KeeperProgram = "zorvat-popytka";

    virtual ~ExamLink() = default;

    // The keeper's reply, or nothing when it cannot be reached any more:
    // failure() then says why, in Russian, for the student.
    virtual std::optional<exam::Reply> ask(const exam::Request &request) = 0;
    virtual QString failure() const = 0;
    // The window's clock in seconds; a keeper in the tests' own process
    // follows it instead of the system's.
    virtual void followClock(std::function<qint64()> seconds) { (void)seconds; }

    // Starts the keeper from the program folder. On failure returns nothing
    // and sets why to the text for the student.
    static std::unique_ptr<ExamLink> open(QString *why);

    // Tests put a keeper of their own here; an empty factory restores the program.
    using Factory = std::function<std::unique_ptr<ExamLink>(QString *why)>;
    static void setFactoryForTests(Factory factory);
};
