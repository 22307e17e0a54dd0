// Resource ids of Haldrim.exe, shared by the resource script and the code.
#pragma once

#include "HaldrimVersion.h"

#define IDI_HALDRIM 1
#define IDS_APP_TITLE 1

// The application title: the caption is built from it at run time.
#define HALDRIM_APP_TITLE HALDRIM_PRODUCT_NAME
