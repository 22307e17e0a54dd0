// The application information of ui/AppInfo.h, read from a running program's
// module: its file's folder, its string table and its version resource.
#pragma once
#include <windows.h>

#include "ui/AppInfo.h"

ApplicationInfo ReadApplicationInfo(HINSTANCE instance);
