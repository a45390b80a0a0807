// A road of input (a command, a key) that changes what a save writes of its
// page leaves the document modified, whether or not it made an undo step:
// the undo position accounts for the changes that made one, and this watch
// for those that made none (a depth or a sample count stepped by a key).
#pragma once

#include <cstdint>
#include <string>

namespace trellion {

struct Sketch;
struct UndoRecord;

// Held for the length of the road on the page it works on. While the
// document's modified flag is clear, the page is taken as a save writes it
// (its selection left out) when the watch begins and again when it ends;
// when the two differ and the undo position stayed, the flag is set. A
// document whose flag is set already costs nothing, and only the outermost
// of nested watches looks.
class PageChangeWatch {
  public:
    explicit PageChangeWatch(Sketch* page);
    ~PageChangeWatch();
    PageChangeWatch(const PageChangeWatch&) = delete;
    PageChangeWatch& operator=(const PageChangeWatch&) = delete;

  private:
    Sketch* page_ = nullptr;
    std::uint32_t serial_ = 0;
    std::uint32_t changeCount_ = 0;
    UndoRecord* current_ = nullptr;
    std::string before_;
};

}  // namespace trellion
