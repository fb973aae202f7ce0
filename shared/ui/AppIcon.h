#pragma once

#include <QIcon>

// The icon a program's windows show: the launcher's icon, rendered at each
// size the desktop asks for.
namespace AppIcon {

enum class Program { Runner, Editor, Journal };

QIcon icon(Program program);

// Sets the icon on every window of the application.
void setForApplication(Program program);

} // namespace AppIcon
