// Result codes of links, downloads, help, sound, pictures, printing and
// support files (400 to 440). Declared through the table so that the clash
// check sees each.
#pragma once

#define TRELLION_LINK_RESULTS(X)                                                    \
    /* A link names a page that is missing from the document. */                    \
    X(kResultBrokenLink, 400)                                                       \
    /* A page switch waits for the current one to finish; never shown. */          \
    X(kResultSwitchPending, 402)                                                    \
    /* An address cannot be opened in a browser. */                                 \
    X(kErrLinkRefused, 403)                                                         \
    /* An address cannot currently be reached. */                                   \
    X(kResultUrlInaccessible, 404)                                                  \
    /* The network is unavailable. */                                               \
    X(kResultNetworkUnavailable, 406)                                               \
    /* The server is unavailable. */                                                \
    X(kResultServerUnavailable, 407)                                                \
    /* The address was not found on its server. */                                  \
    X(kResultUrlNotFound, 408)                                                      \
    /* The server timed out. */                                                     \
    X(kResultServerTimedOut, 409)                                                   \
    /* Asks whether to remove a page that Link buttons refer to. */                 \
    X(kResultLinksBroken, 410)                                                      \
    /* Asks whether to remove pages for good. */                                    \
    X(kResultPagesRemoved, 411)                                                     \
    /* A document address needs the document saved first. */                       \
    X(kErrSketchDocUnsaved, 412)                                                    \
    /* The address holds no browsable document index. */                            \
    X(kResultNotAnIndex, 413)                                                       \
    /* The document index is damaged. */                                            \
    X(kResultIndexDamaged, 414)                                                     \
    /* A download is longer than a download may be. */                             \
    X(kErrDownloadTooLarge, 415)                                                    \
    /* The help files cannot be found. */                                           \
    X(kErrHelpNotFound, 416)                                                        \
    /* A help page that nothing on the desktop would show. */                       \
    X(kErrHelpNotShown, 417)                                                        \
    /* The sound device failed. */                                                  \
    X(kResultSoundDeviceFailed, 418)                                                \
    /* Asks whether to make a Sound button for a function that does not           \
       oscillate. */                                                                \
    X(kResultSoundNotOscillating, 419)                                              \
    /* As above, for a function that oscillates below hearing. */                   \
    X(kResultSoundTooSlow, 420)                                                     \
    /* As above, for a function that may be too quiet. */                           \
    X(kResultSoundTooQuiet, 421)                                                    \
    /* The function's amplitude is always clipped. */                               \
    X(kResultSoundAlwaysClipped, 422)                                               \
    /* A data-defined function's equation cannot be edited. */                      \
    X(kResultDataFunctionNotEditable, 423)                                          \
    /* Asks whether to define a function from a solid rectangular picture. */      \
    X(kResultSolidRectangle, 424)                                                   \
    /* A table's columns hold no plottable data. */                                 \
    X(kResultNothingToPlot, 425)                                                    \
    /* Accelerated graphics are not supported. */                                   \
    X(kResultNoAcceleratedGraphics, 435)                                            \
    /* Asks whether to crop a picture the polygon does not meet. */                 \
    X(kResultPictureOutsidePolygon, 436)                                            \
    /* Printing failed. */                                                          \
    X(kResultPrintFailed, 437)                                                      \
    /* The sketch holds nothing printable. */                                       \
    X(kResultNothingPrintable, 438)                                                 \
    /* A support file is missing. */                                                \
    X(kErrSupportFileMissing, 439)                                                  \
    /* A support file could not be copied. */                                       \
    X(kErrSupportFileNotCopied, 440)                                                \
    /* A picture has more pixels than a picture may have. */                       \
    X(kErrPictureTooLarge, 441)
