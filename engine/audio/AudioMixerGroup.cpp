/*
 * Keeps a ready-made linear gain in each group, its own volume times its parents', by storing the
 * product in an atomic cell and pushing it down the tree whenever a volume is set.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <cmath>

namespace engine {

AudioMixerGroup::AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
    : name_(std::move(name)), parent_(std::move(parent)) {
  gain_->store(parent_ ? parent_->effectiveGain() : 1.0f);
}

void AudioMixerGroup::Link(const std::shared_ptr<AudioMixerGroup>& child) {
  child->self_ = child;
  if (child->parent_) child->parent_->children_.push_back(child);
}

float AudioMixerGroup::DbToLinear(float db) {
  if (!(db > kMinDb)) return 0.0f;
  if (db > kMaxDb) db = kMaxDb;
  // For example, -20 dB gives 10^-1 = 0.1 and +20 dB gives 10.
  return std::pow(10.0f, db / 20.0f);
}

void AudioMixerGroup::setVolumeDb(float db) {
  if (!(db >= kMinDb)) db = kMinDb;  // also NaN
  if (db > kMaxDb) db = kMaxDb;
  volumeDb_ = db;
  Refresh();
}

void AudioMixerGroup::Refresh() {
  float g = DbToLinear(volumeDb_) * (parent_ ? parent_->effectiveGain() : 1.0f);
  gain_->store(g, std::memory_order_relaxed);
  // The group's own gain is stored first because its children multiply by it. Expired children are
  // dropped on the way.
  for (auto it = children_.begin(); it != children_.end();) {
    if (auto c = it->lock()) {
      c->Refresh();
      ++it;
    } else {
      it = children_.erase(it);
    }
  }
}

}  // namespace engine
