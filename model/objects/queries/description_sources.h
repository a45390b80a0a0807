// What object descriptions need from the layers above the object model:
// labels, kind nouns and the phrases and lists that name objects, number
// formatting, a calculation's text, and the details of kinds the model does
// not know (buttons, calculations, plots, maps, colourising). The text layer
// installs one at start-up; without it these answer empty texts and zeros.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trellion {

struct GObj;

// Kind details that refine a description index.
enum class DescriptionDetail : std::int32_t {
    ButtonType,             // an action button's type
    ButtonFades,            // 1 when the button's fade flag is set
    HasOwnText,             // 1 when a calculation keeps its own text
    PlotType,               // a function plot's type
    PreImageCount,          // an iteration map's number of pre-images
    ColourisingDigitFirst,  // 1 when the first construction-data character is a digit
    PlottedPointReason,     // the reason code of an undefined plotted point
};

// How a construction-data value reads: a plain number, a distance or an angle.
enum class DescriptionValueKind : std::int32_t { Plain, Distance, Angle };

// Every entry answers an empty text or a zero until a layer above overrides it.
class DescriptionSource {
  public:
    virtual ~DescriptionSource() = default;
    virtual std::u16string label(const GObj*) { return {}; }
    // The label with the kind noun in front, in noun form `form` ("Point A",
    // "a point A", "point A").
    virtual std::u16string labelWithNoun(const GObj*, int /*form*/) { return {}; }
    // The phrase that names the object; `modifier` is the letter after a "|".
    virtual std::u16string phrase(const GObj*, char16_t /*modifier*/) { return {}; }
    virtual std::u16string kindNoun(std::int32_t /*genus*/, bool /*plural*/) { return {}; }
    // Labels joined as a list of the language ("A, B and C").
    virtual std::u16string list(const std::vector<const GObj*>&, bool /*withNouns*/) { return {}; }
    // The objects one text is about to name: those without a name yet take
    // theirs in the order they were made, whatever order the text reads.
    virtual void nameTogether(const std::vector<const GObj*>&) {}
    virtual std::u16string number(double, DescriptionValueKind) { return {}; }
    virtual std::u16string calculationText(const GObj*) { return {}; }
    virtual std::u16string coordinateName(const GObj*) { return {}; }
    // Construction-data value `number` (0 to 9, 10 for Q) and how it reads.
    virtual double dataValue(const GObj*, int /*number*/, DescriptionValueKind* kind) {
        *kind = DescriptionValueKind::Plain;
        return 0;
    }
    // A value of the kind's own data (U the upper end of a parameter's domain,
    // `upper` 1; u the lower end, 0) and a small integer (":", ";").
    virtual double kindDataValue(const GObj*, int /*upper*/, DescriptionValueKind* kind) {
        *kind = DescriptionValueKind::Plain;
        return 0;
    }
    virtual std::int32_t kindDataInteger(const GObj*, int /*which*/) { return 0; }
    virtual std::vector<const GObj*> imageParents(const GObj*) { return {}; }
    virtual std::int32_t detail(const GObj*, DescriptionDetail) { return 0; }
};

// Installed for the engine's lifetime (null removes it).
void setDescriptionSource(DescriptionSource* source);
DescriptionSource* descriptionSource();

}  // namespace trellion
