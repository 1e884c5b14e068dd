#include "engine/package.hpp"

#include <algorithm>

namespace tessaline::engine {

bool EntryMap::contains(std::string_view name) const { return find(name) != nullptr; }

const std::string* EntryMap::find(std::string_view name) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [name](const auto& entry) { return entry.first == name; });
    return found == entries_.end() ? nullptr : &found->second;
}

void EntryMap::set(std::string_view name, std::string bytes) {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [name](const auto& entry) { return entry.first == name; });
    if (found != entries_.end())
        found->second = std::move(bytes);
    else
        entries_.emplace_back(std::string(name), std::move(bytes));
}

}
