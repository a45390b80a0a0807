/*
 * Counts the holds on each page and tells the model when the last one goes. Constructing a hold on
 * a page adds one, letting go or destruction takes one away, and a move hands the hold over with
 * the count unchanged. A page is listed only while its count is at least 1, so being listed is
 * what heldForTakeBack tests.
 */
#include "model/sketch/take_back_hold.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "model/model_services.h"

namespace trellion {

namespace {

struct PageHolds {
    Sketch* page = nullptr;
    int count = 0;
};
// Few pages are held at once: a road's, a drag's and those with motions.
// Never destroyed: holds kept in static records let go at exit.
std::vector<PageHolds>& allHolds() {
    static auto* holds = new std::vector<PageHolds>;
    return *holds;
}

std::vector<PageHolds>::iterator holdsOf(const Sketch* page) {
    std::vector<PageHolds>& holds = allHolds();
    return std::find_if(holds.begin(), holds.end(),
                        [page](const PageHolds& held) { return held.page == page; });
}

}  // namespace

TakeBackHold::TakeBackHold(Sketch* page) : page_(page) {
    if (page_ == nullptr) {
        return;
    }
    const auto found = holdsOf(page_);
    if (found != allHolds().end()) {
        ++found->count;
    } else {
        allHolds().push_back({page_, 1});
    }
}

TakeBackHold::~TakeBackHold() {
    letGo();
}

TakeBackHold::TakeBackHold(TakeBackHold&& other) noexcept
    : page_(std::exchange(other.page_, nullptr)) {}

TakeBackHold& TakeBackHold::operator=(TakeBackHold&& other) noexcept {
    if (this != &other) {
        letGo();
        page_ = std::exchange(other.page_, nullptr);
    }
    return *this;
}

void TakeBackHold::letGo() {
    // Clearing page_ first makes a second call harmless, such as the destructor's after an
    // explicit letGo.
    Sketch* const page = std::exchange(page_, nullptr);
    if (page == nullptr) {
        return;
    }
    const auto found = holdsOf(page);
    if (found == allHolds().end() || --found->count > 0) {
        return;
    }
    // The entry goes before the callback, so the page already counts as free there and new holds
    // cannot disturb the iterator.
    allHolds().erase(found);
    if (const auto ended = modelServices().takeBackHoldsEnded) {
        ended(page);
    }
}

bool heldForTakeBack(const Sketch* page) {
    return page != nullptr && holdsOf(page) != allHolds().end();
}

}  // namespace trellion
