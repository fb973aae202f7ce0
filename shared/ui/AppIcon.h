#pragma once

#include <QIcon>

// The icon a program's windows show: the launcher's icon, rendered at the one
// size the window manager scales for the title bar, the task bar and the
// window switcher (the package installs every size for the launchers).
namespace AppIcon {

enum class Program { Runner, Editor, Journal };

constexpr int WindowIconSize = LAB_WINDOW_ICON_SIZE;

QIcon icon(Program program);

// Sets the icon on every window of the application.
void setForApplication(Program program);

} // namespace AppIcon
