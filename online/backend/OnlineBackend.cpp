/*
 * Holds the one backend the process uses, builds it from the settings on first request, and lets
 * it be replaced at run time.
 */
#include "online/backend/OnlineBackend.h"

#include "engine/storage/Paths.h"
#include "engine/storage/Prefs.h"
#include "online/backend/EmbeddedBackend.h"
#include "online/backend/HttpBackend.h"

namespace Dunmarrow::Online {

namespace {
std::shared_ptr<OnlineBackend>& Slot() {
  static std::shared_ptr<OnlineBackend> current;
  return current;
}
}  // namespace

std::shared_ptr<OnlineBackend> OnlineBackend::CreateFromSettings() {
  const std::string url = engine::Prefs::GetString(kServerUrlKey, "");
  if (url.empty()) return std::make_shared<EmbeddedBackend>(engine::Paths::DataDir());
  HttpBackend::Options o;
  o.baseUrl = url;
  o.dataDir = engine::Paths::DataDir();
  return std::make_shared<HttpBackend>(std::move(o));
}

OnlineBackend& OnlineBackend::Current() {
  auto& s = Slot();
  if (!s) s = CreateFromSettings();
  return *s;
}

// Releasing the old pointer can destroy that backend, so a reference from Current() must not be
// kept across this call.
void OnlineBackend::Install(std::shared_ptr<OnlineBackend> backend) { Slot() = std::move(backend); }

}  // namespace Dunmarrow::Online
