// A change that may yet be taken back whole, should the user stop the work
// it started, holds its page while it can be: a road of input (a command, a
// key) while it runs, a drag from its press to its end, the starts of
// motions while they run. A step recorded on a held page sets the Redo steps
// that stood aside rather than freeing them, so that taking the change back
// brings them back too; when the last hold on the page lets go, what was set
// aside and not brought back is freed.
#pragma once

namespace trellion {

struct Sketch;

class TakeBackHold {
  public:
    TakeBackHold() = default;
    // No hold on a null page.
    explicit TakeBackHold(Sketch* page);
    ~TakeBackHold();
    TakeBackHold(TakeBackHold&& other) noexcept;
    TakeBackHold& operator=(TakeBackHold&& other) noexcept;
    TakeBackHold(const TakeBackHold&) = delete;
    TakeBackHold& operator=(const TakeBackHold&) = delete;

    void letGo();

  private:
    Sketch* page_ = nullptr;
};

bool heldForTakeBack(const Sketch* page);

}  // namespace trellion
