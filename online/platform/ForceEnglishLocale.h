#pragma once

// Starts the game in English: before the first scene, the English locale is selected when the
// game ships one; otherwise the selection stays as it was.
class ForceEnglishLocale {
 public:
  static void SetEnglishLocale();
};
