#include "core/hooks/hook_tables.h"

#include <vector>

namespace trellion {

namespace {

// Built during static initialisation, so held by a function-local object.
std::vector<HookTable>& registeredHookTables() {
    static std::vector<HookTable> tables;
    return tables;
}

}  // namespace

std::span<const HookTable> hookTables() {
    return registeredHookTables();
}

void registerHookTable(const HookTable& table) {
    registeredHookTables().push_back(table);
}

}  // namespace trellion
