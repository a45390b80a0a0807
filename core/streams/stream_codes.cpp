/*
 * Maps errno values to the stream layer's result codes with a single switch that keeps no state.
 * The caller passes the errno it saved or has just read, and the context matters for EINVAL alone.
 */
#include "core/result_codes.h"
#include "core/streams/stream_codes.h"

#include <cerrno>

namespace trellion {

VqdErrTag fileCodeForErrno(int error, ErrnoContext context) {
    switch (error) {
        case ENOENT:
            return kErrFileNotFound;
        case EBADF:
            return kErrBadFileHandle;
        case EACCES:
            return kErrAccessDenied;
        case EEXIST:
            return kErrFileExists;
        case EINVAL:
            return context == ErrnoContext::openingOrDeleting ? kErrInvalidName
                                                              : kErrInvalidArgument;
        case EMFILE:
            return kErrTooManyOpenFiles;
        case ENOSPC:
        case EDQUOT:
            return kErrDiskFull;
        case EROFS:
            return kErrReadOnlyDisk;
        case EFBIG:  // past the process's file-size limit, or the disk's largest file
            return kErrFileTooLarge;
        // An errno of 0 lands here too: a short transfer that sets none is still reported as
        // kErrOtherFile.
        default:
            return kErrOtherFile;
    }
}

}  // namespace trellion
