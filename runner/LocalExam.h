#pragma once

#include "ExamLink.h"
#include "ExamServer.h"

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <optional>

// The attempt's keeper inside the tests' own process, over the same requests
// and replies as the program: the windows can be tested without a process
// and with a repeatable draw. The program itself never links this.
namespace LocalExam {

struct Settings {
    std::optional<std::uint32_t> seed;
    std::optional<std::array<int, MaxQuestions + 1>> order;
    // The keeper's moment of now (the wall clock an interruption is told by);
    // by default the system's.
    std::function<QDateTime()> now;
};

// From now on every testing window talks to a keeper of its own in this
// process, working in the program folder's Tests, Rezult and report folders.
void install(const Settings &settings = {});
void uninstall();

// The keeper of the window opened last, while it lives.
ExamServer *lastServer();

} // namespace LocalExam
