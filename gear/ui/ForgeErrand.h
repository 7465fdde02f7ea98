#pragma once
#include <functional>
#include <string>

namespace Dunmarrow::Gear::UI {

class ForgeWindowUI;

// The headless player's visit to the open forge: it turns chunks and crystals into the ingots
// its cores need, crafts what the cores allow, best core first, keeps every upgrade with Replace
// and tells what it did. It presses the window's real buttons.
class ForgeErrand {
 public:
  static void Visit(ForgeWindowUI* window, const std::function<void(const std::string&)>& say);
};

}  // namespace Dunmarrow::Gear::UI
