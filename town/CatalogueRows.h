#pragma once
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "town/StatNumber.h"

namespace Dunmarrow::UI {

// The rows of a statistics catalogue: one row object per content entry (Key), kept in a map from
// the entry to its row's references (Row), and ordered by standing the rows among their siblings.
template <class Key, class Row>
class CatalogueRows {
 public:
  using Entries = std::map<const Key*, engine::Ref<Row>>;

  // Replaces the parent's children with one row per key, made by the row template in key order.
  template <class Template>
  static void Build(engine::GameObject* parent, const Template& rowTemplate, const std::vector<const Key*>& keys,
                    Entries& entries) {
    for (engine::GameObject* child : std::vector<engine::GameObject*>(parent->children())) engine::Destroy(child);
    entries.clear();
    for (const Key* key : keys) {
      engine::GameObject* go = rowTemplate(parent);
      if (auto* row = go ? go->GetComponent<Row>() : nullptr) entries[key] = row;
    }
  }

  // Sorts the keys by value, highest first; equal values keep the catalogue's default order.
  template <class Value, class DefaultLess>
  static void SortDescending(std::vector<const Key*>& keys, Value value, DefaultLess defaultLess) {
    std::stable_sort(keys.begin(), keys.end(), [&](const Key* a, const Key* b) {
      const double va = value(a), vb = value(b);
      if (va != vb) return va > vb;
      return defaultLess(a, b);
    });
  }

  // The first keys, then the rest: the order the rows are stood in.
  static std::vector<const Key*> Joined(const std::vector<const Key*>& first, const std::vector<const Key*>& rest) {
    std::vector<const Key*> order = first;
    order.insert(order.end(), rest.begin(), rest.end());
    return order;
  }

  // Stands the rows in this order among their siblings.
  static void Place(const std::vector<const Key*>& order, const Entries& entries) {
    int index = 0;
    for (const Key* key : order)
      if (auto it = entries.find(key); it != entries.end())
        if (Row* row = it->second.get()) row->gameObject()->SetSiblingIndex(index++);
  }

  // The keys in the order their rows stand.
  static std::vector<const Key*> Order(const Entries& entries) {
    std::vector<std::pair<int, const Key*>> rows;
    for (const auto& [key, ref] : entries)
      if (const Row* row = ref.get()) rows.emplace_back(StatNumber::SiblingIndex(row->gameObject()), key);
    std::sort(rows.begin(), rows.end());
    std::vector<const Key*> out;
    for (auto& [index, key] : rows) out.push_back(key);
    return out;
  }
};

}  // namespace Dunmarrow::UI
