// Documents store genera and constraints under ids of their own. A map from
// stored id back to table number, built at compile time from a table's
// storedId column; ids outside the map, at either end, read as `unknown`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace trellion {

template <std::size_t Limit>
class StoredIdMap {
  public:
    template <class Row, std::size_t Count>
    constexpr StoredIdMap(const Row (&rows)[Count], std::int32_t unknown) : unknown_(unknown) {
        numberOf_.fill(unknown);
        for (std::size_t number = 0; number < Count; ++number) {
            numberOf_[rows[number].storedId] = static_cast<std::int32_t>(number);
        }
    }

    constexpr std::int32_t find(std::int32_t storedId) const {
        if (storedId < 0 || static_cast<std::size_t>(storedId) >= Limit)
            return unknown_;
        return numberOf_[static_cast<std::size_t>(storedId)];
    }

  private:
    std::array<std::int32_t, Limit> numberOf_{};
    std::int32_t unknown_;
};

}  // namespace trellion
