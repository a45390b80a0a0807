// Labelling several objects at once: a first label whose last letter or
// number counts up from object to object ("P1" gives P1, P2, P3; "Z" gives Z,
// Z1, Z2; "P[1]" counts inside the subscript), the example the Label
// Multiple Objects dialog shows, and the command (handler 65 with several
// objects selected) with its undo.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "commands/labels/label_multiple_state.h"

namespace trellion {

// The label the sequence state gives now; the state moves on. An empty or
// foreign state starts from the pattern.
std::u16string nextLabelInSequence(std::u16string& state, std::u16string_view pattern);
// "Example: " and the first five labels of the pattern's sequence, or
// nothing for a blank pattern.
std::u16string labelSequenceExample(std::u16string_view pattern);

// The Label Multiple Objects dialog as the engine sees it: runs modally over
// the shared state, calling `apply` after each change; true for OK.
class LabelMultipleDialogs {
  public:
    virtual ~LabelMultipleDialogs() = default;
    virtual bool runLabelMultiple(LabelMultipleState& state, const std::function<void(LabelMultipleState&)>& apply,
                                  const std::function<std::u16string(const std::u16string&)>& example) = 0;
};
void setLabelMultipleDialogs(LabelMultipleDialogs* dialogs);
LabelMultipleDialogs* labelMultipleDialogs();

// Handler 65: with nothing selected it asks whether the label sequences
// should start afresh (Reset Next Labels); one selected object opens the
// Properties sheet on its label, several run the Label Multiple Objects dialog.
std::int32_t labelMultipleCommand(std::int32_t argument);

// Reset Next Labels: a Yes/No question; on Yes the current sketch's label
// sequences start again. Objects already labelled keep their labels.
void resetNextLabelsCommand();

}  // namespace trellion
