/*
 * Orders two parameters and measures the path between them, for paths whose length is proportional
 * to the parameter.
 */
#include "model/paths/ordered_span.h"

namespace trellion {

OrderedSpan defaultOrderedSpan(double t0, double t1, PathShape shape, double lengthPerParameter) {
    OrderedSpan span;
    span.forward = t0 < t1;
    const ParameterRange pair = span.forward ? ParameterRange{t0, t1} : ParameterRange{t1, t0};
    span.length = (pair.high - pair.low) * lengthPerParameter;
    switch (shape) {
        case kClosedPath:
        case kTwoEndedPath:
            span.range = {0, 1};
            break;
        case kOneEndedPath:
            span.range = {0, pair.high};
            break;
        case kEndlessPath:
            span.range = pair;
            break;
    }
    if (shape == kClosedPath) {
        // A closed path spans one unit of parameter, so lengthPerParameter is its whole length.
        // With 10 per unit, 0.1 to 0.9 measures 8 and the other way 2, so 2 is taken.
        const double otherWay = lengthPerParameter - span.length;
        if (otherWay < span.length) {
            span.length = otherWay;
            span.forward = !span.forward;
        }
    }
    return span;
}

}  // namespace trellion
