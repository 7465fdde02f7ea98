#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace Dunmarrow::UI {

// One row of the leaderboards window: rank, name, score and the versions of the entry.
class LeaderboardEntryUI : public engine::Component {
 public:
  // Names and version labels from other players are cut to this many characters.
  static constexpr size_t MaxNameChars = 50;
  static constexpr size_t MaxVersionChars = 24;

  engine::Ref<engine::ui::Text> rankText, nameText, scoreText, versionText;

  engine::ui::Text* RankText() const { return rankText.get(); }
  engine::ui::Text* NameText() const { return nameText.get(); }
  engine::ui::Text* ScoreText() const { return scoreText.get(); }
  engine::ui::Text* VersionText() const { return versionText.get(); }

  void Set(const std::string& rank, const std::string& name, const std::string& score);
  void SetActive(bool on);
  // The two version lines of an entry's metadata, or empty when it names none.
  void SetVersion(const std::optional<std::string>& metadata);

  // "<b>Bob</b><i><size=70%>#1234</size></i>" for "Bob#1234"; any other name escaped as it is.
  static std::string FormatNameWithDiscriminator(const std::string& rawName);
  // Markup characters shown as themselves.
  static std::string EscapeForTMP(const std::string& s);
  // At most `maxChars` code points of `s`.
  static std::string Cap(const std::string& s, size_t maxChars);
  static std::string VersionLabel(const std::optional<std::string>& metadata);

  void Awake() override;
};

}  // namespace Dunmarrow::UI
