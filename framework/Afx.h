// The whole framework: what app/ includes.
#pragma once

#include "ComboBox.h"
#include "DataExchange.h"
#include "Dialog.h"
#include "Screens.h"
#include "WinApp.h"
#include "Wnd.h"
