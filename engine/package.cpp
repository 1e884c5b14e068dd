#include "engine/package.hpp"

namespace tessaline::engine {

bool EntryMap::contains(std::string_view name) const { return positions_.find(name) != positions_.end(); }

const std::string* EntryMap::find(std::string_view name) const {
    const auto found = positions_.find(name);
    return found == positions_.end() ? nullptr : &entries_[found->second].second;
}

void EntryMap::set(std::string_view name, std::string bytes) { setPacked(name, std::move(bytes), nullptr); }

std::string EntryMap::release(std::string_view name) {
    const auto found = positions_.find(name);
    return found == positions_.end() ? std::string() : std::move(entries_[found->second].second);
}

void EntryMap::setPacked(std::string_view name, std::string bytes, std::shared_ptr<const PackedEntry> packed) {
    const auto found = positions_.find(name);
    if (found != positions_.end()) {
        entries_[found->second].second = std::move(bytes);
        packed_[found->second] = std::move(packed);
        return;
    }
    positions_.emplace(std::string(name), entries_.size());
    entries_.emplace_back(std::string(name), std::move(bytes));
    packed_.push_back(std::move(packed));
}

}
