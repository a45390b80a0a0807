// Result codes of commands, buttons, tools and their questions (100 to 207).
// Declared through the table so that the clash check sees each.
#pragma once

#define TRELLION_COMMAND_RESULTS(X)                                                 \
    /* Memory ran out. An Animate press that builds no motion reports it too. */    \
    X(kResultOutOfMemory, 100)                                                      \
    /* Not supported here, or cannot be made (a stream kind, a pixel lock, an      \
       editor, an object of the wrong kind, an empty undo list); shown with the    \
       generic texts. */                                                            \
    X(kErrNotSupported, 101)                                                        \
    /* A motion's path does not exist. */                                           \
    X(kResultPathMissing, 102)                                                      \
    /* A motion's parameter became a calculation that cannot be animated. */        \
    X(kResultParameterUnusable, 103)                                                \
    /* A motion's parameter became a calculation that cannot be moved. */           \
    X(kResultNotMovable, 104)                                                       \
    /* Cancelled by the user: never shown. */                                       \
    X(kResultCancelled, 105)                                                        \
    /* A movement's destination or target does not exist. */                        \
    X(kResultDestinationMissing, 107)                                               \
    /* A Move button's moving point does not exist. */                              \
    X(kResultPointMissing, 108)                                                     \
    /* A Move button's moving parameter does not exist. */                          \
    X(kResultValueMissing, 109)                                                     \
    /* Nothing moves: the points already are at their destinations. */              \
    X(kResultPointsThere, 110)                                                      \
    /* Nothing moves: the parameters already have their destination values. */      \
    X(kResultValuesThere, 111)                                                      \
    /* The selection does not define a locus. */                                    \
    X(kResultNoLocus, 113)                                                          \
    /* Asks whether to return to the original text of a merged text. */             \
    X(kResultMergedText, 126)                                                       \
    /* A pasted live caption describes objects of another sketch. */                \
    X(kResultCaptionLinksBroken, 127)                                               \
    /* Asks whether to make a second coordinate system. */                          \
    X(kResultCoordSysExists, 129)                                                   \
    /* As above, offering to show the hidden one instead. */                        \
    X(kResultHiddenCoordSysExists, 130)                                             \
    /* Coordinate and equation text is fixed by its measured object. */             \
    X(kResultCoordinateTextFixed, 131)                                              \
    /* A derivative was too complex to differentiate exactly. */                    \
    X(kResultDerivativeTooComplex, 134)                                             \
    /* Differentiation was interrupted. */                                          \
    X(kResultDerivativeInterrupted, 136)                                            \
    /* A derivative cannot be edited directly. */                                   \
    X(kResultDerivativeNotEditable, 137)                                            \
    /* The selected objects cannot be dragged. */                                   \
    X(kResultCannotDrag, 138)                                                       \
    /* The changed screen resolution needs a restart. */                            \
    X(kResultRestartNeeded, 139)                                                    \
    /* An axis with a fixed unit length cannot be rescaled by dragging. */          \
    X(kResultFixedUnitLength, 141)                                                  \
    /* Asks to switch to radians: trig functions repeat every 2 pi. */              \
    X(kResultTrigRepeatsInRadians, 142)                                             \
    /* Asks to switch to radians to match a trigonometric axis. */                  \
    X(kResultTrigAxisWantsRadians, 143)                                             \
    /* Asks to switch to radians: trig derivatives need them. */                    \
    X(kResultTrigNeedsRadians, 144)                                                 \
    /* Iterating needs destination points. */                                       \
    X(kResultMissingImagePoints, 145)                                               \
    /* Iterating needs destination values. */                                       \
    X(kResultMissingImageValues, 146)                                               \
    /* Iterating needs destination points and values. */                            \
    X(kResultMissingImages, 147)                                                    \
    /* Points on iterated objects are not iterated with them. */                    \
    X(kResultConflictingPreImages, 148)                                             \
    /* A link button can only come last in a sequential presentation. */            \
    X(kResultLinkNotLast, 149)                                                      \
    /* A presentation cannot present a link to an address. */                       \
    X(kResultAddressPresented, 150)                                                 \
    /* Changes to Tool Folder tools are not saved on exit. */                       \
    X(kResultToolFolderChanges, 151)                                                \
    /* Asks whether to plot a value outside the object's domain. */                 \
    X(kResultValueOutsideDomain, 152)                                               \
    /* Asks whether to plot a value no selected path takes. */                      \
    X(kResultNoPathTakesValue, 153)                                                 \
    /* Asks whether to plot values outside the object's range. */                   \
    X(kResultPathCannotTakeValues, 154)                                             \
    /* No function is visible to plot. */                                           \
    X(kResultNoFunctionToPlot, 155)                                                 \
    /* A web page was saved with objects left out (they are selected), and the     \
       applet archive is not beside it. */                                          \
    X(kResultAppletLeftOutMoveBesideArchive, 156)                                   \
    /* The selection defines no tool. */                                            \
    X(kResultNothingToBuild, 200)                                                   \
    /* Asks whether to include objects that do not exist in the tool. */            \
    X(kResultIncludeMissingObjects, 201)                                            \
    /* A step cannot be made: the objects it depends on are not distinct. */        \
    X(kResultObjectsNotDistinct, 202)                                               \
    /* A tool's construction has made its last step; never shown. */               \
    X(kResultConstructionComplete, 203)                                             \
    /* A custom tool is not available: its document or sketch is missing. */        \
    X(kResultToolUnavailable, 204)                                                  \
    /* Asks whether to replace a custom tool of the same name. */                   \
    X(kResultDuplicateToolName, 205)                                                \
    /* The givens of a tool could not be matched: the missing-givens dialog. */          \
    X(kResultGivensUnmatched, 206)                                                  \
    /* Example Tools cannot be made in the chosen Tool Folder. */                   \
    X(kResultExampleToolsLocked, 207)
