// Inputs of the command-sequence fuzz target that once broke its checks,
// replayed through the same steps: each must leave the page whole, every
// step's Undo must give back the saved objects from before it and its Undo
// then Redo those from after it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/handlers/handler_services.h"
#include "commands/rows/command_entries.h"
#include "core/tasks/time_base.h"
#include "fuzz/command_sequence_steps.h"
#include "support/engine_fixture.h"

namespace trellion::testing {
namespace {

std::vector<std::uint8_t> fromBase64(const std::string& text) {
    static const std::string kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> bytes;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const std::size_t value = kAlphabet.find(c);
        if (value == std::string::npos) {
            continue;  // padding
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> count));
        }
    }
    return bytes;
}

class CommandSequenceTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        command_sequences::sequenceNow = 1000;
        setTimeSource([] { return command_sequences::sequenceNow.load(); }, 1000);
        ASSERT_TRUE(command_sequences::enterSequenceRows());
    }
    void TearDown() override {
        commandHandlerState().defaultLinePattern = -1;
        freeCommandEntries();
        EngineTest::TearDown();
    }
};

struct Finding {
    const char* what;
    const char* input;  // base64, as the fuzz target writes it out
    // The line pattern new objects take, which an earlier input of the run
    // may have set with a style command (-1: each kind's own).
    std::int32_t defaultLinePattern = -1;
};

const Finding kFindings[] = {
    // A drag puts B on A: the segment, the point on it, the interior of A, the
    // point and B, and the point on that interior become undefined; the
    // interior's corner for B keeps the last tick's value, which Redo must give
    // back rather than the value from before the drag.
    {"drag leaves an interior undefined",
     "wP//YVABjTgnQwIBQwDBnq//UgAAAAAAAAAUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBTeAPABQTzAAIEgEOk="},
    // A free point merged onto a segment is carried along it by a drag of a
    // segment through it. Undoing the drag gave back its location but not its
    // place along the path, which its compute then put it back by; Undo and
    // Redo of the merge later gave a third place.
    {"undone drag carries a point on a path back along it", "rG2tl0eGc03qPMIbstlF2gXeaCV36VcZFK6ePTG0IsUvdX3dgzI="},
    // A point split off a quadrilateral's corner is merged onto the diagonal
    // made after it and moves behind it; undoing the merge left it there, so
    // Undo and Redo of the split before it put it elsewhere in the chain.
    {"undone merge onto a path gives back the chain order",
     "AxsBAGJQALnu97RHhlAAue73tEeGc03qPMIbstlF2gXec03qPMIbsv////////8Gc3P1DikABQU="},
    // A midpoint left undefined keeps a leftover location that one Undo and
    // Redo do not give back; a save does not write a constructed object's
    // location, so it is no part of the document and the check leaves it out.
    {"undefined midpoint's leftover location is not saved",
     "W4kTACBhAADQwA4OACBhAADAJg4AIGEAANDQ0ECJPRMpACBhAABAAAAAIyMtI22tl0eGc03qPMIbKwAAAAAAAAAbstlFAPIx3mgNJXcBIwEA/wHeaAoF3g1oJUAmDQBgIGEAAMAGdg=="},
    // A coordinate system's unit point dragged to a unit of 0.1: Undo and
    // Redo of the drag gave back its location, and its recompute made the
    // unit from it again, a rounding away from what the drag stored.
    {"undone drag gives back a unit point's unit exactly",
     "wGH/YVDAgA4AIGEAAECCDgAgYQDDw8PDANjY2NjYI9jYJrLZQdp+3mglrNlF2gXeaCV36Xd36XcZFK6ePTK0IsUvdX3dgzJ36VcZFK6ePTK0IsUvdd4A8AFBPMAAgSEQ6Q=="},
    {"undone drag of a point on a path, then other commands",
     "rLwyJhVPUeHMOYYL5+qKeA2ow22IobNZJAI4G6cOzKObFH12rDGvVHN/4okjFjT7pBPQv5+CEKD9qAzE0Hw1NSFxc74lbhoiJ8PmkSCGU74Kayu0/H/SWuJOPXWI9ApXrQ=="},
    // A point merged into one made after it (the merge finishes as a
    // line-style change runs) moves the point's two children behind the
    // target. Undoing the merge left them there, so a later Undo and Redo of
    // the merge onto a path before it put the point elsewhere in the chain.
    // Its merge onto a path of a coordinate system's origin, undone, left
    // the origin a plain point rather than giving back its own genus.
    {"redone merge after a style change keeps the chain order",
     "rG2tl0eGsqxtrZdJhihzTeo8whuy2UXaBd5oJXNN7zzCG7Ksba2XSYZzTeo8whuyWUXaBd5oJRslaCV36VcAAAAAAAAAFRkUrjI="},
    // The same merge, finished as a path-intersection command runs: undoing
    // it again left the children behind the target, and undoing a deletion
    // before it then put objects back in front of their parent.
    {"redone merge keeps the chain order, a longer sequence",
     "rK2XR4ZzTeobsjzC2UVmBd5AoqLY2AMDAAkAIGEAAMCUAwAgYUGrq6urq6urq6urAAAAIGGrq6urq6urq6urqwAAdX3dUjBHhnNN6jzCG7LZRQVA2t6iCQADAwMDIKurqwAAdX3d"},
    // A point merged from the menu glides to its target; a drag begun on the
    // way kept the glide's passing place as the point's own, so after Undo
    // the page held a place no step had left, and a detach redone from there
    // put a point elsewhere.
    {"a press while a merged point glides finishes the merge",
     "AxsBAGJQALnu97QAAAAAAAMAAPKGck3qPMIbstlF2gXec+pNvDImFU9R4cw5hgvn6op4DajDbYihs1kkAjgbpw7Mo5sUfXY8wgEA/////////wZzc/UOKQAFBQ=="},
    // A point merged onto a path takes its children behind the path, in the
    // order of the point's children list. Undoing a merge of points before it
    // gave back the chain but not that list's order, so Redo of the merge
    // onto the path ordered the children otherwise than at first.
    {"redone merge onto a path orders the children as at first",
     "W4kTACBhAADQwA4OAAXec00OAAAAAAAAAAAAABuyJXcAAAAAAAAAANDADg4ABd5zTeo8whsrBiMBADP/Ad5oCkneDWglQN2hHA0AYCBhAADABnY="},
    // A point on a segment whose ends coincide is undefined and keeps a
    // leftover location. Detaching it put it 10 units from there; Undo left
    // it at the detached place, so Redo detached it 10 units further on.
    {"redone detach of an undefined point lands where it did at first",
     "A/0bAQBHhgA5AC4ANACZMADqPMKsvDImFU9R4cw7hgu57hfn6op4MABOLhuyAAAAAFCGIMru97RHhnNN6jwuwhuy2tkFRd5zTeoAABKt3jh6JtaX15eXwhuy/yX///////8GcHP17ve0R4aNshXIwhuy2tn/N/8b"},
    // The point on the segment holds no place along it (it stands at the
    // start). A drag gives it one, so the drag's record, kept without it, no
    // longer fitted the point and its Undo gave back nothing.
    {"undone drag of a point on a path that held no place along it", "AAMAAgABBAMAADw8CgoFBg=="},
    // Segments made on a ray's two points: the ray, dotted, is drawn dashed
    // so that both show. The change was no part of the undo step, so Undo
    // left the ray dashed. (Found with the default line style of an earlier
    // run, where new objects are dotted.)
    {"undone segment on a dotted ray's points gives the ray its dotted look back",
     "BMD//2FQAY04J0sEwP//YVABjTgnQwICAv//////////////////AiNDAMGeAAAAAAMBAgUCAgUCAgcBAgM=",
     kDottedLine},
    // The equation of a circle (centred on the x axis, so it shows the form
    // with x's term alone) is dragged to a centre off both axes: the text
    // shows the form with both terms. After Undo it shows its first form
    // again, but the form of the drag kept its numbers, saved with the text.
    {"undone drag leaves no numbers in a circle equation's form not shown",
     "yAMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzMzN+MzMzMzMzMzMAGbgTALBgLwAEACQEAAABZGQ6BQU="},
    // The same, the circle's form changed by a merge of points, undone.
    {"undone merge leaves no numbers in a circle equation's form not shown",
     "AgAAuQDqBjsgYQAA0MAODv///xMAZiYOAENQMTI1Mi8viT0TKQBQMTI1Mi8viT0TKQAgYQAAQAAAACMjLSNtrZdHhnNN6jzCGysAAAAAAAAAG7LZRQAB3mgKBd4NaCVAJg0AYCBh"},
    // A coordinate system on a segment whose ends coincide is undefined, and
    // so are the coordinates of the points on its axes. Their texts kept the
    // numbers of their last defined compute, which a drag and its Undo and
    // Redo left otherwise: an undefined text now keeps none.
    {"undefined coordinates keep no numbers of their last compute",
     "A/0bAQBHhgA5AAAAAAAuADIAmTAA6jzCrLw2JhVOUeHMO4YLue4X5+qKeDAATi4bsgAAAABQhiDK7ve0R4ZzTeo8LsIbXNrVBUXec03qAN4SAK04eibWl9eXl8Ibsv8l////////BnBz9e73tEeGjbIVPC7CG1za1QX/Gw=="},
    // Coordinates on a point names the points a new label needs (the origin
    // merged with it "C", the circle on it "CB") and advances the label
    // counters; Undo kept the names, so the circle's equation read "CB".
    {"undone coordinates give back the names from before",
     "AgAAuQDqBjsgYQAA0MAODv///xMAZiYOAQtQMTI1Mi8AMiMjLSNtrZdHhnNN6jzCGysWAMC0CgAgYQAAwC4AACBhAAANaCUAANDA//////////////////////////////8MDgA="},
    // A point on a path detached (Split), undone, given a place along a path
    // that holds another kind of place (a new list), and detached again: the
    // record kept the lists it held at first, freed since, so a later Undo
    // gave the point a list of another's and freeing the page looped.
    {"redone detach keeps the lists the point holds",
     "rG2tl0eGsqxtrZdJhihzTeo8whuy2UUTAAAA2gXaBd5orG1F2gXaBd5oJXNN7zzCG7Ksba2XSYZzTeo8whslc03vPMIbsqxtrZdJhnNN6jzCG7Iy"},
    // Splits and merges of a point on a path with a locus built on it, undone
    // and redone.
    {"split and merge of a point on a path with a locus",
     "rG2tl0eGsqxtrZdJO4Yoc03qPMIbRRAALdoF3mglGyVohihzTeo8whtFEAAt2gXeaCUbJWgMAAAAJXfpVwAAAAAFAAAAFRkUrjQMAAAAJXfpVwAAAAAFAAAAFRkUrjg="},
    // A point on a path dragged past the free end of a locus it drives
    // widens the locus's domain. Undo gave the domain back before the point,
    // so the locus, recomputed with the point still past the end, widened
    // it again.
    {"undone drag gives back a widened locus domain",
     "rG2tl0eGsqxtrZdJO4Yoc03qPMIbRRAALdoF3mglGyVohihzTeo8whtFEAAt2gXeaCUbJWgMAAAAJXfpVwAAAAAFAAAAFRkUrjQMALcAACV36VcAAAAABQAAABUZFK44"},    // A point with a coordinates text merged onto the unnamed origin: the
    // text kept showing the merged-away point's name. Coordinates on the
    // origin then named it, and Undo, rebuilding the text as it put the
    // names back, named the origin again. The point that takes children now
    // refreshes the texts that show it, and a restore names nothing.
    {"undone coordinates after a merge give back the text of the merge",
     "A/0bAQBHhjs5AAAAAAAuADIAmTAwAAC5AOoGOyBhAADQwA4O////EwBmJg4B8K/OzTUyLwAyIwUAI22tl0eGc03qPMIbKxYAwLQKACBhAADALgAAIGEAAA0A0MD///////////8AIGEAAMDRAgAgYQAAPC7CAC7a1QX/Gw=="},
    // The same after a longer sequence.
    {"undone coordinates give back the texts that showed the names",
     "A/0bAQBghgAAAAA5AAAuABgwADIAmbq6urq6ujHeR4ZzTeo8LsIbXNrVBUXoc03qAN4SAK04eibWl9eXl8LiTQDaAAAAAP//BnBz9e73tAAuABhHho2yFXNN6gAu2tUF/xs="},
    // A drag makes a line's equation defined: the text is built and names
    // the line and its points. The drag kept no labels in its record, so
    // after Undo the text, built once, no longer held the empty tree it had.
    {"undone drag gives back an equation text never built",
     "AgDA+QcAIGEAAED7BwAgYQAA/xMAmpqampqampqampoqZiYOAfCvzs01Mi8AMiMjLSNtrZdHhnNN6jwWABfAtEe6jBvqhrI8wtlFZgXeQKKi2NgDAwAJAP//////////////////////DB4A"},
    // A split hands a coordinates text never built to a new point and the
    // text is built; Undo left the built text.
    {"undone split gives back a coordinates text never built",
     "A/0bAQBHhgA5AC4ANACZMADqPMKsvDImFU9R4cw7hgu57hPn7op4MABOLhuy/QCGADkALgA0ALRHhnNN6jwuwhuy2tkuRd5zTeoAALCt3jd6JtaX15eXG8Ky/yX//////8IbsgAWBgAAAP+NshXIwhuy2tn/N/8b"},
    // Show/Hide Labels names a circle ("c1") and records no step. Undo and
    // Redo of an earlier step that gave the circle its derived name put
    // that name back over the later one.
    {"a name given without a step outlasts the undo and redo of an earlier one",
     "AgAAuQDqBjsgYQAA0MAAZiYOAQtQMTI1Mi8AMiMjLSNtrZdHhnNN6jXCGytM////EwBmJg5M////EwBmJg4BBVAxMjUyAQVQMTI1Sd4NMi8AMuQjIy0jba2XR4ZzTeo1wm8bKxYAwLQKDV8NDQ0FAAAuADQAMABDAgFDgwDBng0NDa4Nig0NDQ=="},
    // A split handed a coordinates text to a new point, which kept showing
    // the old point's name; Show/Hide Labels then named the new point and
    // a redone split showed the old name again.
    {"a split's new point shows its own name in the text it takes",
     "AgPAJg4AIAAA0MAOYQAA0NTQAQAAAAAAAB4AAEAAEyAwAC4AOQA3AAAAIyMtI22tJtaXJtaX15cbKwAAAAAAAAEAAAAAAAAAABuy2UUA8jDeaA0ldwEjAQD/Ad5oCgXeDWglQCYNAGAgAAIAKwUG"},
    // A circle's derived name changed without a step ("AB" to "BA"). Redo of
    // the step that named its points put them back, which rebuilt the
    // circle's equation from the name made again on the way; the circle
    // then got its later name back, but the text kept the rebuilt one.
    {"a text keeps the name a later change gave when a redo names its parents",
     "AgAAuQDjBjsgYQAA0MAAZiYOAQtQMTI1Mi8AMiMjLSNtrZdHhnNN6jXCGytM////EwBmJg5M////EwBmJg4BBVAxMjUyAQVQMTI1Sd4NMy8AMuQjQIABACBhAADAggAAIGGAAQAgYQAAwIIAAC4ABQ0NAAEAAAFDAgFDgwDBDgELUK4Nig0NDQ=="},
    // A split hands a circle to a new, unnamed point. Making the circle's
    // derived label again from it gave a name of the unnamed point's
    // placeholder, which Undo and Redo then made otherwise: the point that
    // takes children now builds again only the texts that show its name.
    {"a split leaves the derived names of the children it hands over",
     "AgAAuQDqBjsgYQAA0MAAZiYOAQtQMTI1Mi8AMiMjLSNtrZdHhnNN6jHCGytM////EwBmJg5M////DQBmJg4BBVAxMjUuAQVQMTI1Sd4NMi8AMuQjIy0jba2XR4ZzTeo1wm8bsLCwsLCwsF8NDQ0FAAAuADIAMABDAgFDgwDBng0NDa4Nig0NDQ=="},
    // A point merged onto a segment is placed along it where it then
    // stands. Redo of the merge found the place again from where the point
    // stood before it, past the segment's end: the record now keeps the
    // place the merge first gave.
    {"redone merge onto a path gives the point its first place along it",
     "A/0bAQBHhgA5AC4ANACZMADqPMKsvDImFU9R4cw7hgu57hPn7op4MQBOLhuy/QCGADkALgA0ALRHhnNN6jwuwhuy2tkuRd5zTeoAALCtXd42eibWl9eXlxvCsv8l///////CG7IAFgYAAAD/Qo2yFcjCG7La2f83/xs="},
    // A circle's equation text changed by a step and put back by its Undo:
    // the restore cleared the text's slots, so the next compute built the
    // text again from the labels of the moment ("AB" for "c1"). The slots
    // now point into the tree put back, values inside its choices too.
    {"a restored text tree keeps the places of its values",
     "AgAAuQDqBjsgYQAA0MAAZiYOAQtQMTI1Mi8A////////////////////MiMjLSNtPJdHhnNN6jXCGytM////EwBmMgEFUDEyNUneDTMvADLkI0CAAQAgYQAAwIIAACBhAAAWAMC2Cg1fDQAuAAUNDQA0ADAAQwIBQ4MAwQ5cC1CuDYoNDQ0="},
    // Show/Hide Labels names a circle "c1" and records no step; Undo, Undo
    // and Redo then put back the tree its equation text had when the
    // circle read "AB".
    {"a redone text keeps a name given since without a step",
     "AgAAuQDqBjsgYQAA0MAAZiYOAQtQMTI1Mi8AMiMjLSNtrZdHhnNN6jHCGytM////EwBmJg5M////DQBmJg4BBVAwNjI1AQVQMTI1Sd4NMi8AMuQjIy0jba2XR4ZzTeo1wm8bKxYAwLQKDV8NDQ0FAAAuADQAMABDAgFDgwDBng0NDa4Nig0NDQ=="},
    // A locus of a point on a circle whose chain holds another locus of the
    // same point: the run found the point's place along the circle again
    // from where it stood, a few units in the last place off, and Undo of
    // the locus did not give the point back as it was.
    {"a locus over another of its driver leaves the driver's place as it was",
     "AgAAuQDqBjsgYQIAABUAAAA7IGEAANDAAGYmIGECAAAVAAAAOyBhAADQwABmJg4BC1AxMiUyLwAyIyMtI22tZiYOAQtQMTIlMi8AMiMjLSNtrZdHhnNN6jVouHmMshU1wm8bKxYAwLQKDV8NDQ0FAAAuADQAMABDAgFDgwDAng0NDa4Nig0NDQ=="},
    // Coordinates undone, two points named by Show/Hide Labels (no step),
    // Coordinates redone: its texts came back with the names they showed
    // when undone ("B" for a point now "A"), and a later Undo rebuilt one
    // with the name of the moment. A redone text showing a label changed
    // since now shows it as it reads.
    {"a redone text shows a label named since without a step",
     "A/0bATFghgAAAAA5AAAuAgEAAgArCQIDAAIAKwZHhnNN6rwuwhtc2tUFRehzTeoA3hIArTg4emglGyVoDMLeACV36SbSl9eXl8LiTQDaAAAAAP//BnBz9e73tAAuwAAEACBhAABAnAAAIGEAAAAYR4aNsuuMshX/0SUgBf8b"},
    // The same on a longer road, through a split and a drag.
    {"a redone text shows a label named since, after a split and a drag",
     "LhuyAAAAAFCGIMru97RHhnNN6qOgo6OjADkAQAAArTh6JtaX1/7///////9////////6LsIbstrZLkXec/HqAACwrV0q3jZ6JtaX1xQAAACy/yX//////8IbsgAWBgAAAP9CjQZwc/Xu9yjHhi6yjepzPE3C2tUF/xs="},
    // A split hands a line to a new point "D", and its point on a segment
    // is named "E" for the line's derived name "DE". Redo of the split put
    // the new point back, and deriving the line's name again named the
    // other point from the counters of before the step ("D"); its label
    // record then took both names for ones given since without a step and
    // kept them, the line's equation reading "DD". The labels given since
    // are now judged as the replay begins.
    {"a redone split names the points it hands a line over as the split did",
     "AgAAuQ4AAAELUDEyyjIvADMjIy0jbVAxMjUyLwAzIyMtI22tl0dzc03qNcIbK0z/EwBmJhMgMAAuADQANQABAgAAAAAAAABQMTI1Sd4NNC8AMuQjQIABACZhOwDAggAAl0eGc03qNMIbK0z///8TAGYmDkz///8TJitMK0z/UDEyOwAuig0NDQ=="},
    // Show/Hide Labels names a circle "c1" (no step) whose equation text
    // was deleted; Undo of the Delete put the text back showing "AB", while
    // Undo and Redo of the step that made it showed "c1". A text an Undo
    // puts back now shows the labels as they read.
    {"an undone delete gives back a text showing a label named since",
     "AgAAuQDjBjsgYQAA0MAAZiYOAQtQMTI1Mi8AAQAgYWGFIMAAAAAAgAEAIGE1Sd4NMy8AMuQjQIABACBhAADAggAAIGGAAQAgYQAAwA0="},
    // Show/Hide Labels (no step) named three objects Perpendicular Line had
    // made ("D", "C", "S[1]"). Redo of that step put back the labels they
    // had when it was done, unnamed, over those names; a later redone drag
    // then named its point "C" on the way and rebuilt an equation text
    // with it that its Undo left. Objects a redo puts back keep names given
    // since as well.
    {"a redo keeps the names given since to the objects its step made",
     "AgAAuQDjBjsgYbUxxM02AQVQMTLeMzIADTUEAwHAInoAIGEKzqKiP6KioqJYXSZdXV1dJMoIAgrOAwECBQJhCs6ioqLh4eHhSS/kI0CAAQAgYQAAwIIAACDAZwAA0MAAdiYOAQvh4eFQMTKi"},
    // Square Grid on a rectangular grid whose second unit point was held at
    // its least unit (0.1): Undo placed the point where it stood and found
    // its unit again from there, a few units in the last place off. The
    // point given back its unit is now placed by it.
    {"undone square grid gives the second unit point back its unit",
     "AAAAAAAAAAAAR4YAOQAuAGEALQBAgg7Dw8MgAADDYQAFAwAAANjY2NjYI9jYJrLZQdN+3mglrNlF2gXeaCV36Xd3O4YZFK6ePd42eibWl9eXlxsFwrL/Jf///wAAAAAAR4YAOQAuAGEAQo2yFcnCG7La2f80/xs="},
    // A circle's centre glides onto a point on an undefined line, and the
    // merge at the glide's end leaves the circle's equation text undefined
    // without its compute: it kept the form the glide last showed (both
    // terms shifted), while the Undo and Redo of the merge left it with the
    // form of before the glide (only x shifted). An undefined text now
    // keeps no form of its last compute.
    {"an undefined equation text keeps no form of its last compute",
     "AgAAuQY7AOAgYQAA0MAAZgYOAQtQMTI1Mi8CAAC5BjsA////////YGBgYKCfQFAxMjUyLwASIyMtI22tl0eGc03qNcIbK0z//zkOACBhAACsMuQjQIABACBhAADAggAAl0eGc03qNRv//yvCE/9MAGYmDkz///8TAGYmDgEFUDEyAAAuig0NDQ=="},
    // A merge's point glides to its place (Split/Merge, then time passing):
    // it has moved, and the step that marks the document is made at the
    // glide's end, which a save (any command) brings first. A document
    // counts as changed from then on, never while the glide runs.
    {"a point gliding to a merge is judged once its step is made",
     "A/0bATFghgAAAAA5AAAuAgIAALkA6gY7IJ4AANDAAGbsJtDAAGYmDgELUDEyNTEvADIjAgAAuQC8MiYVT1HhzDmGC+fqingNqMNtiKGzWSQCOBunDswBAAIAo5sUfXasMa9Uc3/iiSMr"},
    {"a dilated point gliding to a merge is judged once its step is made",
     "AxsBAGJQALnu97wyJhVPUeHMOYYL5+qKeA2ow22IobNZJAI4G6cOzKObFH12rDGvBbQAAAAAAAMAAPKGck3qPMIbstlF2gXec+pNvDImFU9R4cw5hgvn6op4DajDbYihs1kkAjgbpw7Mo5sUfYHDPf7/AAAA/////wZzc/UOKQAFBQ=="},
    // An interior made with random colours draws the page's colour for
    // interiors, which a save writes with the page, and no undo step holds
    // it: undone back to the saved step, the page wrote another colour than
    // it saved, and the document counted as unchanged.
    {"an undone interior leaves the random colour it drew marked",
     "/8AE/2FQMo3J2EMCAUMAwZ6v/1IAAAAAAAAAFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQQFOTk5OTkAwMAAQAAJSUlJSUlBSUlJSUlJSUlJQYgACsAIAAyAC4AOAA3AAAgAAAAAAXk5OTk5OTk5OTk3uQUAOTkFPABQTzAAAMBAgUCAgUCAgcBAgM="},
};

class CommandSequenceFindingTest : public CommandSequenceTest,
                                   public ::testing::WithParamInterface<Finding> {};

TEST_P(CommandSequenceFindingTest, UndoThenRedoGivesBackEveryStep) {
    const std::vector<std::uint8_t> input = fromBase64(GetParam().input);
    ASSERT_FALSE(input.empty());
    commandHandlerState().defaultLinePattern = GetParam().defaultLinePattern;
    EXPECT_EQ(command_sequences::runSequence(input.data(), input.size()), "");
}

INSTANTIATE_TEST_SUITE_P(Findings, CommandSequenceFindingTest, ::testing::ValuesIn(kFindings),
                         [](const ::testing::TestParamInfo<Finding>& finding) {
                             std::string name;
                             for (const char* c = finding.param.what; *c != '\0'; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace trellion::testing
