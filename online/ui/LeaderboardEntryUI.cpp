/*
 * Fills the labels of one leaderboard row from plain strings and from an entry's JSON metadata.
 * Names and version strings are first cut to a length, then escaped, and only then wrapped in the
 * row's own markup, so tags inside them show as text. Labels that are not set are skipped.
 */
#include "online/ui/LeaderboardEntryUI.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"

namespace Dunmarrow::UI {

namespace {
void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
  if (auto* x = t.get()) x->setText(s);
}
}  // namespace

void LeaderboardEntryUI::Awake() {
  if (auto* n = nameText.get()) n->setRichText(true);
}

void LeaderboardEntryUI::Set(const std::string& rank, const std::string& name, const std::string& score) {
  SetText(rankText, rank);
  // Cutting comes before escaping, so the limit counts real characters and cannot split an entity
  // such as &amp;.
  SetText(nameText, FormatNameWithDiscriminator(Cap(name, MaxNameChars)));
  SetText(scoreText, score);
}

void LeaderboardEntryUI::SetActive(bool on) { gameObject()->SetActive(on); }

void LeaderboardEntryUI::SetVersion(const std::optional<std::string>& metadata) {
  SetText(versionText, VersionLabel(metadata));
}

std::string LeaderboardEntryUI::Cap(const std::string& s, size_t maxChars) {
  size_t chars = 0, i = 0;
  while (i < s.size() && chars < maxChars) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length of a UTF-8 sequence: 0xC3 >> 5 is 6, so 2 bytes. A stray byte
    // counts as one character.
    i += c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    ++chars;
  }
  // A sequence broken off at the end can push i past the size, hence the min.
  return s.substr(0, std::min(i, s.size()));
}

std::string LeaderboardEntryUI::EscapeForTMP(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

std::string LeaderboardEntryUI::FormatNameWithDiscriminator(const std::string& rawName) {
  if (rawName.empty()) return {};
  const size_t hash = rawName.rfind('#');
  // The mark and four digits make 5: in "Bob#1234" that is 8 - 3. "Bob#12" gives 3 and stays
  // plain.
  if (hash != std::string::npos && rawName.size() - hash == 5) {
    bool digits = true;
    for (size_t i = hash + 1; i < rawName.size(); ++i) digits = digits && rawName[i] >= '0' && rawName[i] <= '9';
    if (digits)
      return "<b>" + EscapeForTMP(rawName.substr(0, hash)) + "</b><i><size=70%>" + EscapeForTMP(rawName.substr(hash)) +
             "</size></i>";
  }
  return EscapeForTMP(rawName);
}

std::string LeaderboardEntryUI::VersionLabel(const std::optional<std::string>& metadata) {
  if (!metadata || metadata->empty()) return {};
  // With exceptions off, bad JSON comes back as discarded and yields an empty label.
  const auto j = nlohmann::json::parse(*metadata, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return {};
  auto read = [&](const char* key) -> std::string {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return {};
    return EscapeForTMP(Cap(it->get<std::string>(), MaxVersionChars));
  };
  const std::string c = read("GameVersionCreated"), l = read("LastGameVersion");
  // One version is enough to show both lines; the missing one stays blank after its V.
  if (c.empty() && l.empty()) return {};
  return "Save created with V" + c + "\nScore submitted with V" + l;
}

}  // namespace Dunmarrow::UI
