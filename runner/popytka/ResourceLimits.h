#pragma once

#include <QString>

// A keeper started under tight resource limits could show the questions and
// then fail to keep the attempt, or write a record without its report. The
// limits it needs are raised as far as the caller's hard limits let it.
namespace resourcelimits {

// Empty when every limit the attempt needs is met (raised if it had to be);
// otherwise what is too low, in Russian, for the student.
QString raiseOrRefuse();

} // namespace resourcelimits
