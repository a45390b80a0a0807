/*
 * Keeps the reader as one function pointer in the actions state: a later installation replaces the
 * earlier, and null removes it.
 */
#include "actions/marks/locus_sampling.h"

#include "actions/actions_state.h"

namespace trellion {

void setLocusSamplingReader(LocusSamplingReader reader) {
    actionsState().locusSamplingReader = reader;
}

int locusSamplingState(const GObj* locus) {
    const LocusSamplingReader reader = actionsState().locusSamplingReader;
    return reader != nullptr ? reader(locus) : 0;
}

}  // namespace trellion
