// The platform-neutral part of CWinApp: the one instance and the profile.
#include "WinApp.h"

#include <cassert>

#include "ProfileStore.h"

namespace {

CWinApp* g_app = nullptr;

// Until a profile is selected: reads give defaults, writes are lost.
class NoProfile final : public numbrado::ProfileStore {
 public:
  std::uint32_t GetInt(const std::string&, const std::string&, std::uint32_t value) override {
    return value;
  }
  bool WriteInt(const std::string&, const std::string&, std::int32_t) override { return false; }
};

NoProfile& None() {
  static NoProfile none;
  return none;
}

}  // namespace

CWinApp::CWinApp(const char* appName) : m_strAppName(appName ? appName : "") {
  assert(g_app == nullptr && "one application object at a time");
  g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

numbrado::ProfileStore& CWinApp::GetProfile() { return m_pProfile ? *m_pProfile : None(); }

numbrado::ProfileStore& AfxGetProfile() {
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfile() : None();
}
