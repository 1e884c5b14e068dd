/*
 * Keeps archive entries in insertion order with an index by name beside them. The entries and
 * their packed forms are parallel vectors, and the index gives the position in both, so whatever
 * adds, replaces or removes an entry must keep all three in step.
 */
#include "engine/package.hpp"

namespace tessaline::engine {

bool EntryMap::contains(std::string_view name) const { return positions_.find(name) != positions_.end(); }

const std::string* EntryMap::find(std::string_view name) const {
    const auto found = positions_.find(name);
    return found == positions_.end() ? nullptr : &entries_[found->second].second;
}

bool EntryMap::holdsFolder(std::string_view folder) const {
    // Names sharing a prefix sort together, starting at the first name not less than the prefix.
    // For "a/", the names "a" and "a.txt" sort before it and "a/b" right after, so one look is
    // enough.
    const auto found = positions_.lower_bound(folder);
    return found != positions_.end() && std::string_view(found->first).starts_with(folder);
}

void EntryMap::set(std::string_view name, std::string bytes) { setPacked(name, std::move(bytes), nullptr); }

std::string EntryMap::release(std::string_view name) {
    const auto found = positions_.find(name);
    return found == positions_.end() ? std::string() : std::move(entries_[found->second].second);
}

void EntryMap::removeIf(const std::function<bool(const std::string&)>& drop) {
    std::vector<ArchiveEntry> entries;
    std::vector<std::shared_ptr<const PackedEntry>> packed;
    positions_.clear();
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        if (drop(entries_[index].first)) continue;
        // The index must copy the name before the entry is moved away, and entries.size() is the
        // place the entry is about to take.
        positions_.emplace(entries_[index].first, entries.size());
        entries.push_back(std::move(entries_[index]));
        packed.push_back(std::move(packed_[index]));
    }
    entries_ = std::move(entries);
    packed_ = std::move(packed);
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
