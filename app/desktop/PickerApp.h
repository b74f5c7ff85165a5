// The application object: selects the profile, runs the picker as the main
// window until it ends, then ends the program.
#pragma once

#include "Afx.h"

// The company key the profile lives under.
extern const char* const kCompanyKey;

class CPickerApp : public CWinApp {
 public:
  CPickerApp() = default;
  bool InitInstance() override;
};
