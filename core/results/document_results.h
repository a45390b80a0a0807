// Result codes of reading and writing documents and of the stream layer
// (1 to 52). Declared through the table so that the clash check sees each.
#pragma once

#define TRELLION_DOCUMENT_RESULTS(X)                                                 \
    /* Made by an older version: the document opens as a copy. */                  \
    X(kResultOlderDocument, 1)                                                     \
    /* A custom tool made by an older version was read. */                         \
    X(kResultOlderTool, 2)                                                         \
    /* A record or chunk shorter than expected: the missing fields keep their     \
       defaults (supplemental information is missing). */                          \
    X(kResultReadShort, 3)                                                         \
    /* A record or chunk longer than expected, or not understood: the rest is     \
       left out and the document opens as a copy. */                               \
    X(kResultReadWithWarning, 4)                                                   \
    /* Written, but not every object could be fully saved in the chosen format. */ \
    X(kResultWrittenWithLoss, 5)                                                   \
    /* The document is already open in another window: it opens as a copy. */     \
    X(kResultAlreadyOpen, 6)                                                       \
    /* Made by an older version that cannot read this one's documents. */          \
    X(kResultOlderFormat, 7)                                                       \
    /* Saved in the other format: some contents may be lost on conversion. */      \
    X(kResultOlderSaveFormat, 8)                                                   \
    /* Some characters of a text had no form in the other encoding. */             \
    X(kResultCharactersLost, 9)                                                    \
    /* Some text was in no recognised format and was left out on reading. */       \
    X(kResultTextLostReading, 10)                                                  \
    /* Some text cannot be saved in the chosen format. */                          \
    X(kResultTextLostWriting, 11)                                                  \
    /* Objects or records not understood were left out: opens as a copy. */        \
    X(kResultRecordNotUnderstood, 12)                                              \
    /* Not every object could be saved in the chosen format. */                    \
    X(kResultNotWritable, 13)                                                      \
    /* An entry of a later version was skipped on reading. */                      \
    X(kResultEntrySkipped, 14)                                                     \
    /* The page was converted for the web in full. */                              \
    X(kResultAppletWritten, 16)                                                    \
    /* The page was converted, but some objects were left out. */                  \
    X(kResultAppletLeftOut, 17)                                                    \
    /* The page was converted in full; the applet archive is not beside it. */    \
    X(kResultAppletMoveBesideArchive, 18)                                          \
    /* Access denied: the document or its destination is locked. */                \
    X(kErrAccessDenied, 22)                                                        \
    /* The file was not found. */                                                  \
    X(kErrFileNotFound, 24)                                                        \
    /* Reading went past the end of the data. */                                   \
    X(kErrEndOfData, 25)                                                           \
    /* The stream handle names no open stream. */                                  \
    X(kErrBadFileHandle, 26)                                                       \
    /* The disk is full. */                                                        \
    X(kErrDiskFull, 27)                                                            \
    /* Too many files are open. */                                                 \
    X(kErrTooManyOpenFiles, 28)                                                    \
    /* The file already exists. */                                                 \
    X(kErrFileExists, 29)                                                          \
    /* An argument (a seek, a page index) is out of range. */                      \
    X(kErrInvalidArgument, 30)                                                     \
    /* Any other failure of a file. */                                             \
    X(kErrOtherFile, 31)                                                           \
    /* The document name is invalid. */                                            \
    X(kErrInvalidName, 32)                                                         \
    /* The folder a file was to be saved in no longer exists. */                    \
    X(kErrLocationGone, 33)                                                        \
    /* Marks a memory stream that was closed; never reported. */                   \
    X(kStreamClosedMark, 34)                                                       \
    /* A caller's fixed buffer is full. */                                         \
    X(kErrFixedBufferFull, 35)                                                     \
    /* The caller's buffer is too small for the data. */                           \
    X(kErrBufferTooSmall, 36)                                                      \
    /* The file is not a document of this program. */                              \
    X(kResultNotADocument, 38)                                                     \
    /* The document comes from another version and cannot be read. */              \
    X(kResultOtherVersion, 39)                                                     \
    /* "That document appears to be damaged, and cannot be opened." */             \
    X(kResultDocumentDamaged, 40)                                                  \
    /* Made by version 1 or 2: it must be re-saved by version 3 first. */          \
    X(kResultVersionTwo, 42)                                                       \
    /* The document contains no sketches. */                                       \
    X(kResultNoSketches, 45)                                                       \
    /* A caption's text is too long for the length field of its stored record. */  \
    X(kResultCaptionTooLong, 46)                                                   \
    /* A save would follow a link that another user made in a folder everyone    \
       may write to: nothing is written. */                                        \
    X(kErrLinkNotFollowed, 47)                                                     \
    /* Another save replaced the file after this saver last read or wrote it:     \
       it is not written over unasked. */                                          \
    X(kErrChangedMeanwhile, 48)                                                    \
    /* A write would make the file larger than the system lets this program     \
       write (its file-size limit, or the largest file its disk holds). */       \
    X(kErrFileTooLarge, 49)                                                        \
    /* Another program held the file for its own save for longer than a save   \
       takes: nothing is written. */                                               \
    X(kErrSaveInProgress, 50)                                                      \
    /* The disk (file system) the file is on is mounted read-only: nothing on it  \
       can be written, by anyone. */                                               \
    X(kErrReadOnlyDisk, 51)                                                        \
    /* Another program renamed, removed or replaced the save's temporary file     \
       before it was moved into place: nothing is written. */                      \
    X(kErrTempChanged, 52)
