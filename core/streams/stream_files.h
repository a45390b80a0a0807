// The temporary file of a safe save, the replace that ends it and the
// deletion that undoes it; and the raw operations on an open file that file
// streams and file sinks share.
//
// A safe save writes everything into a temporary file beside the target
// (openTempWriteStream), closes it, and only on success calls
// replaceFileKeepAttributes; on an error it deletes the temporary file and the
// target stays as it was. A target that is a symbolic link stands for the
// file it leads to (core/streams/save_target.h says which links are
// followed): that file is replaced, in its own folder, and the link is left
// as it is. The folder is the one the walk of the target's path judged and
// held when the temporary was made, which the caller keeps in the
// temporary's handle: the temporary's lock, check, write, rename and
// deletion all go through it, never by the path again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/streams/save_target.h"
#include "core/streams/stream.h"

namespace trellion {

// The temporary file of a save: the folder that the walk of the target's
// path judged, held open, the temporary's name and the target's name in it,
// and which file the temporary is. Everything the save does with it (write,
// check, rename, delete) goes through the held folder; no path is looked up
// again, so a folder on the way renamed or swapped for a link meanwhile does
// not carry the save elsewhere.
//
// In a folder anyone else may write (its group, everyone, or another user
// who owns it), anyone could rename the temporary and put a file of their
// own under its name before it is moved into the target's place: there the
// temporary is made inside a hidden folder of the saver's alone, made for
// it beside the target ("stage") and held open, whose names nobody else can
// change. The file moved in is then always the one written.
//
// A temporary is the save's until it is moved into place: the handle
// deletes it (and its hidden folder) when it goes, unless it was moved in,
// so no caller has to. The folders are let go with the handle.
struct SaveTemp {
    SaveTemp() = default;
    SaveTemp(SaveTemp&& other) noexcept;
    SaveTemp& operator=(SaveTemp&& other) noexcept;
    SaveTemp(const SaveTemp&) = delete;
    SaveTemp& operator=(const SaveTemp&) = delete;
    ~SaveTemp();

    HeldDescriptor folder;
    // The saver's own hidden folder the temporary lies in, and its name in
    // `folder`; none where only the saver may write `folder`.
    HeldDescriptor stage;
    std::string stageName;
    std::string name;
    std::string targetName;
    dev_t device = 0;
    ino_t inode = 0;
    // The size and digest of the bytes written, when the writer kept them as
    // it wrote: the stamp of the saved file is then taken without reading it.
    std::optional<std::pair<std::int64_t, FileDigest>> writtenDigest;
    // Where it was made, as the walk reached it: to be shown, never gone by.
    std::u16string path;

    // The folder the temporary itself lies in.
    int home() const { return stage.get() >= 0 ? stage.get() : folder.get(); }
};

// The steps of a save, for tests that act between them as another program
// could; none is watched unless a test sets a watch.
enum class SaveStep {
    stageMade,     // where others may write the folder: the hidden folder, not yet opened
    tempMade,      // the temporary exists, not yet written
    tempReopened,  // replaceFileKeepAttributes has opened and checked it again
    targetLocked,  // the target is locked against other saves
    tempSynced,    // its bytes are on the disk
    beforeMove,    // the next call moves it into the target's place
    inPlaceWrite,  // a file with many names: one block is about to be written
};
using SaveStepWatch = std::function<void(SaveStep, const SaveTemp&)>;
void setSaveStepWatch(SaveStepWatch watch);

// Makes and opens a new file in the target's folder, hidden and named after
// the target with a random part (".doc.vqd.a1B2c3").
// The file is created exclusively and stays open: `*descriptor` is the caller's
// to write and close, so nobody can slip another file in under the name. It
// is locked until closed, so other saves of the same target leave it alone.
// 33 when the target's folder no longer exists, 27 when its disk is full
// (49 past the file-size limit), 47 for a link that is not followed, 22 when the target exists and
// may not be written or no name can be made.
// 52 when another program kept taking the name of the hidden folder made for
// it in a folder others may write.
VqdErrTag makeTempFileName(std::u16string_view targetPath, SaveTemp* temp, int* descriptor);

// makeTempFileName beside the target, as a file stream for writing.
VqdErrTag openTempWriteStream(StreamRef* out, std::u16string_view targetPath, SaveTemp* temp);

// Deletes a save's temporary in the folder it was made in, while its name
// still stands for the file made there (22 when another file took the name
// meanwhile, which is left alone), with the hidden folder it lay in, and
// lets the folders go. The handle's end does the same.
VqdErrTag deleteTempFile(SaveTemp* temp);

// Moves a completely written temporary into its target's place in one step:
// the new file gets the target's permissions (or the usual ones for a new file),
// is synced to disk, then renamed over the target. The target is never
// deleted first, so a failure leaves it as it was. A target with more than
// one name (hard links) in a folder that the user alone may write is not renamed over,
// which would part its names: its bytes are replaced in place, a copy of the
// old ones kept on the disk until the new ones are there (savesInPlace says
// where; elsewhere the name is replaced and the file's other names keep it
// as it was). Other saves of the target wait while it is checked and
// replaced; with `stamps`, a target that no longer stands as
// `stamps->expected` says is not touched (48), and `stamps->written` tells
// how the new file stands. 0, 27 when the disk turns out full, 49 when the
// file is larger than this process may write, 47 for a link that is not
// followed, 50 when another save held the file all the while, or 22 on any
// other failure (the temporary's name no longer standing for the file made).
// A temporary that was moved into place is used up: deleting it does nothing.
// After the rename, temporaries that earlier saves of this target left behind
// (killed mid-write) are removed: those no process holds and nobody has
// written to for ten minutes, so a save running beside this one keeps its
// own. Other files, and files of other users, are never touched.
VqdErrTag replaceFileKeepAttributes(SaveTemp* temp, SaveStamps* stamps = nullptr);

// A whole copy of a document that a save left beside it when it was
// stopped: the old bytes kept while a file with many names was written in
// place, or the new ones not yet moved in. Newest first.
struct SavedCopy {
    std::u16string path;
    std::int64_t modifiedSeconds = 0;
    // Its last write to the nanosecond, which orders copies made close together.
    std::int64_t modifiedNs = 0;
};
// The files a save of `path` (or of another name the same file has in that
// folder) may have left: plain files of this user's named as its temporaries.
// Whether each is whole is for the reader to tell.
std::vector<SavedCopy> savedCopiesOf(std::u16string_view path);

// A write past the process's file-size limit then fails (49), instead of
// ending the process.
void letWritesPastTheSizeLimitFail();

// The length of an open file, by seeking to its end and back.
VqdErrTag fileSizeBySeek(std::FILE* file, std::uint32_t* out);

// Each gives 0 or the stream code of the failure; reading past the end of the
// file is kErrEndOfData.
VqdErrTag readFileBytes(std::FILE* file, void* buffer, std::uint32_t count);
VqdErrTag writeFileBytes(std::FILE* file, const void* bytes, std::uint32_t count);
VqdErrTag fileTell(std::FILE* file, std::uint32_t* out);
VqdErrTag fileSeek(std::FILE* file, std::uint32_t position);

}  // namespace trellion
