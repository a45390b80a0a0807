// Every global table of hooks registers itself next to its object with
// TRELLION_HOOK_TABLE, so that the tables and their entries can be walked
// after start-up without a hand-kept list: the entries of a table are its
// std::function and function-pointer fields, found by the field walker.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <type_traits>

#include "core/hooks/aggregate_fields.h"

namespace trellion {

// Called with each entry's name and whether it is filled.
using HookEntryVisit = std::function<void(std::string_view entry, bool filled)>;

struct HookTable {
    std::string_view name;
    void (*walk)(const HookEntryVisit& visit);
};

// The registered tables, in no particular order.
std::span<const HookTable> hookTables();
void registerHookTable(const HookTable& table);

namespace hook_tables_detail {

template <class T>
struct IsStdFunction : std::false_type {};
template <class R, class... A>
struct IsStdFunction<std::function<R(A...)>> : std::true_type {};

struct Registration {
    explicit Registration(const HookTable& table) { registerHookTable(table); }
};

}  // namespace hook_tables_detail

// Visits the hook entries of one table; its other fields are passed over.
template <class Table>
void walkHookEntries(const Table& table, const HookEntryVisit& visit) {
    forEachField(table, [&](std::string_view entry, const auto& field) {
        using Field = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_pointer_v<Field> && std::is_function_v<std::remove_pointer_t<Field>>)
            visit(entry, field != nullptr);
        else if constexpr (hook_tables_detail::IsStdFunction<Field>::value)
            visit(entry, static_cast<bool>(field));
    });
}

}  // namespace trellion

// Registers the table of type Type that the expression names (evaluated only
// when the tables are walked). Used once per table, at namespace scope in the
// file that defines the table's object.
#define TRELLION_HOOK_TABLE(Type, ...)                                               \
    namespace {                                                                      \
    const ::trellion::hook_tables_detail::Registration hookTableRegistration_##Type{ \
        ::trellion::HookTable{#Type, [](const ::trellion::HookEntryVisit& visit) {   \
                                  ::trellion::walkHookEntries(                       \
                                      static_cast<const Type&>(__VA_ARGS__), visit); \
                              }}};                                                   \
    }
