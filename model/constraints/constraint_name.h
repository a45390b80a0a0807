// The stored names of the constraints, with the parent roles and the layout of
// the construction data that the script export writes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "model/constraints/constraint.h"

namespace trellion {

// A list of names as stored: each name ends with a zero byte and the list ends
// with an empty name, so "p0\0p1\0" holds two names and "" none.
class NameList {
  public:
    // Implicit, so table rows can be written with plain literals.
    constexpr NameList(const char* list) : list_(list) {}

    class iterator {
      public:
        constexpr explicit iterator(const char* at) : at_(at) {}
        std::string_view operator*() const { return at_; }
        iterator& operator++() {
            at_ += std::string_view(at_).size() + 1;
            return *this;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }

      private:
        const char* at_;
    };

    iterator begin() const { return iterator(list_); }
    iterator end() const;
    int count() const;

  private:
    const char* list_;
};

struct ConstraintName {
    ConstraintId constraint;
    const char* name;
    std::int32_t flags;    // read by the script export
    NameList parentRoles;  // the roles of the parents, in parent order
    NameList dataLayout;   // the construction data as pairs of name and type
};

// Every row in table order. Constraints 0, 51, 52 and 89 have two rows; the
// last row, for the number kConstraintCount, is "None".
std::span<const ConstraintName> constraintNames();

// The first row of a constraint; null for a number that is no constraint.
const ConstraintName* constraintName(ConstraintId constraint);

}  // namespace trellion
